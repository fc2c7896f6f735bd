#include "mainform/PanelPicture.h"

#include "platform/base/Fonts.h"
#include "skin/core/Elements.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>

namespace {

// The catalogue's panel frame: the sides and the bottom on each side, the title line of the
// design font at the top.
constexpr int Frame = elements::PanelFrame.width() / 2;
constexpr int DesignTop = elements::PanelFrame.height() - Frame;

// Measured once: panels are refitted at every resize.
int designLineHeight() {
    static const int height = [] {
        QFont design(DesignFontFace);
        design.setPixelSize(pointsToPixels(DesignFontPoints));
        return QFontMetrics(design).height();
    }();
    return height;
}

int titleLineTop(const QFont& font) {
    return DesignTop + QFontMetrics(font).height() - designLineHeight();
}

void fit(QGroupBox* box, QWidget* picture) {
    const int top = titleLineTop(box->font());
    picture->setGeometry(Frame, top, qMax(0, box->width() - 2 * Frame),
                         qMax(0, box->height() - top - Frame));
}

class TPictureFit : public QObject {
public:
    TPictureFit(QGroupBox* box, QWidget* picture) : QObject(box), m_box(box), m_picture(picture) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            fit(m_box, m_picture);
        return false;
    }

private:
    QGroupBox* m_box;
    QWidget* m_picture;
};

} // namespace

void fillGroupBoxClientArea(QGroupBox* box, QWidget* picture) {
    fit(box, picture);
    box->installEventFilter(new TPictureFit(box, picture));
}

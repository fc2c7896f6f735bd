#pragma once

#include "controls/core/BmpButtonCore.h"
#include "platform/base/Color.h"

#include <QImage>
#include <QPushButton>

// A push button drawn entirely from a strip of state frames (normal, disabled, mouse over,
// pressed, and with six or more frames checked and checked under the mouse). It shows no
// caption. Each paint composes the frame off screen and puts it on the screen in one copy.
//
// `Checked` is the button's own state, toggled by clicks when `AllowChecked` is on; Qt's
// checkable mechanism is not used. `ActiveLook` follows the keyboard focus within the
// window: true on the focused button, false on the others while a push button has the
// focus, and the button's own `Default` while another control has it. Return clicks the
// focused button, as Space does.
class TBmpButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QImage Image READ image WRITE setImage)
    Q_PROPERTY(int ImageNum READ imageNum WRITE setImageNum)
    Q_PROPERTY(int MarginLeft READ marginLeft WRITE setMarginLeft)
    Q_PROPERTY(int MarginRight READ marginRight WRITE setMarginRight)
    Q_PROPERTY(int MarginTop READ marginTop WRITE setMarginTop)
    Q_PROPERTY(int MarginBottom READ marginBottom WRITE setMarginBottom)
    Q_PROPERTY(int MarginFocus READ marginFocus WRITE setMarginFocus)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Checked READ bmpChecked WRITE setBmpChecked)
    Q_PROPERTY(bool AllowChecked READ allowChecked WRITE setAllowChecked)
    Q_PROPERTY(bool ActiveLook READ activeLook WRITE setActiveLook)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ parentColor WRITE setParentColor)

public:
    explicit TBmpButton(QWidget* parent = nullptr);
    ~TBmpButton() override;

    QImage image() const { return m_image; }
    // A null image empties the picture. Every picture change re-runs the frame geometry.
    void setImage(const QImage& image);
    // Reads a BMP file whatever its extension; throws TError on failure.
    void loadImage(const QString& path);

    int imageNum() const { return m_core.imageNum; }
    void setImageNum(int count);
    int marginLeft() const { return m_core.margins.left; }
    void setMarginLeft(int value);
    int marginRight() const { return m_core.margins.right; }
    void setMarginRight(int value);
    int marginTop() const { return m_core.margins.top; }
    void setMarginTop(int value);
    int marginBottom() const { return m_core.margins.bottom; }
    void setMarginBottom(int value);
    int marginFocus() const { return m_core.marginFocus; }
    void setMarginFocus(int value);
    bool transparent() const { return m_core.transparent; }
    void setTransparent(bool on);
    bool autoSize() const { return m_core.autoSize; }
    void setAutoSize(bool on);
    bool bmpChecked() const { return m_core.checked(); }
    void setBmpChecked(bool on);
    bool allowChecked() const { return m_core.allowChecked; }
    void setAllowChecked(bool on) { m_core.allowChecked = on; }
    bool activeLook() const { return m_core.activeLook; }
    void setActiveLook(bool on);
    // The background colour; setting it turns ParentColor off.
    TColor color() const { return m_color; }
    void setColor(TColor color);
    // While on, Color follows the parent widget's palette Window colour.
    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool on);

    bool mouseInside() const { return m_core.mouseInside; }
    // Cell and frame size and key colour as of the last geometry update.
    const TBmpFrameGeometry& stripGeometry() const { return m_core.geometry(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Every click passes here before `clicked` is emitted: the click rule.
    void nextCheckState() override;

private:
    // Cut before QWidget's destructor gives the focus away: by then this is no button.
    QMetaObject::Connection m_focusConnection;
    // Not QWidget::updateGeometry, which tells layouts about size hints.
    void updateFrameGeometry();
    void ensureSurface();
    void refreshBrush();
    void composeFrame();
    void followParentColor();
    void setMouseInside(bool inside);
    void followFocus(QWidget* focused);
    bool restingLook(const QWidget* focused) const;
    void freezeRedraw();

    TBmpButtonCore m_core;
    QImage m_image; // as given
    QImage m_strip; // the same pixels in the surface's format, converted once per picture
    QImage m_surface;
    QSize m_surfaceSize{0, 0}; // the size the surface was made for
    TColor m_color = clBtnFace;
    bool m_parentColor = true;
    QRgb m_brush = 0;
    TColor m_brushColor = 0; // the Color the brush was made for
    bool m_hasBrush = false;
    bool m_composed = false; // the surface holds a composed frame
    bool m_redrawFrozen = false;
};

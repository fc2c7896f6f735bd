#include "controls/BmpButton.h"

#include "platform/Modal.h"
#include "platform/pictures/Picture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cerrno>

using namespace Qt::StringLiterals;

TBmpButton::TBmpButton(QWidget* parent) : QPushButton(parent) {
    resize(75, 25);
    // Qt focuses a clicked widget whatever the mouse button; the platform's push button takes
    // the focus only on a left press (mousePressEvent), so a right click that opens the
    // context menu leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    followParentColor();
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { followFocus(now); });
}

TBmpButton::~TBmpButton() {
    disconnect(m_focusConnection);
}

void TBmpButton::setImage(const QImage& image) {
    m_image = image;
    m_strip = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    updateFrameGeometry();
}

void TBmpButton::loadImage(const QString& path) {
    setImage(TPicture::readBitmap(path));
}

void TBmpButton::setImageNum(int count) {
    m_core.imageNum = count;
    updateFrameGeometry();
}

void TBmpButton::setMarginLeft(int value) {
    m_core.margins.left = value;
    updateFrameGeometry();
}

void TBmpButton::setMarginRight(int value) {
    m_core.margins.right = value;
    updateFrameGeometry();
}

void TBmpButton::setMarginTop(int value) {
    m_core.margins.top = value;
    updateFrameGeometry();
}

void TBmpButton::setMarginBottom(int value) {
    m_core.margins.bottom = value;
    updateFrameGeometry();
}

void TBmpButton::setMarginFocus(int value) {
    m_core.marginFocus = value;
    update();
}

void TBmpButton::setTransparent(bool on) {
    m_core.transparent = on;
    update();
}

void TBmpButton::setAutoSize(bool on) {
    m_core.autoSize = on;
    if (on)
        resize(m_core.autoSized(size()));
    update();
}

void TBmpButton::setBmpChecked(bool on) {
    if (m_core.setChecked(on))
        update();
}

void TBmpButton::setActiveLook(bool on) {
    if (m_core.activeLook == on)
        return;
    m_core.activeLook = on;
    repaint();
}

void TBmpButton::setColor(TColor color) {
    m_color = color;
    m_parentColor = false;
    update();
}

void TBmpButton::setParentColor(bool on) {
    m_parentColor = on;
    followParentColor();
    update();
}

void TBmpButton::followParentColor() {
    if (m_parentColor && parentWidget())
        m_color = qColorToColor(parentWidget()->palette().color(QPalette::Window));
}

void TBmpButton::updateFrameGeometry() {
    const QSize wanted = m_core.updateGeometry(m_strip, size());
    if (wanted != size())
        resize(wanted);
    ensureSurface();
    update();
}

// The surface follows the control's size; a failure is told and the button carries on
// without painting.
void TBmpButton::ensureSurface() {
    if (size() == m_surfaceSize)
        return;
    m_surfaceSize = size();
    m_surface = QImage();
    if (m_surfaceSize.isEmpty())
        return;
    errno = 0;
    m_surface = QImage(m_surfaceSize, QImage::Format_RGB32);
    m_composed = false;
    if (m_surface.isNull()) {
        const QString reason = qt_error_string(errno != 0 ? errno : ENOMEM);
        Modal().messageBox(this, reason, u"BmpButton"_s, TMsgIcon::Information, TMsgButtons::Ok);
    }
}

void TBmpButton::refreshBrush() {
    if (m_hasBrush && m_brushColor == m_color)
        return;
    m_brush = colorToQColor(m_color).rgb() & 0xFFFFFF;
    m_brushColor = m_color;
    m_hasBrush = true;
}

void TBmpButton::composeFrame() {
    refreshBrush();
    const int frame = m_core.frameIndex(!isEnabled(), isDown());
    m_core.compose(m_strip, frame, m_brush, hasFocus(), m_surface);
    m_composed = true;
}

void TBmpButton::paintEvent(QPaintEvent*) {
    const QRect frame = m_core.frameRect();
    if (frame.isEmpty() || m_surface.isNull())
        return;
    // While redrawing is frozen the screen keeps what was composed last, if anything was.
    if (!m_redrawFrozen || !m_composed)
        composeFrame();
    const QRect shown = frame & m_surface.rect();
    QPainter painter(this);
    painter.drawImage(shown.topLeft(), m_surface, shown);
}

void TBmpButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    ensureSurface();
}

void TBmpButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        followParentColor();
        update();
        break;
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

void TBmpButton::enterEvent(QEnterEvent* event) {
    setMouseInside(true);
    QPushButton::enterEvent(event);
}

void TBmpButton::leaveEvent(QEvent* event) {
    setMouseInside(false);
    QPushButton::leaveEvent(event);
}

void TBmpButton::setMouseInside(bool inside) {
    m_core.mouseInside = inside;
    // The application's cursor override gives way, so that the button's own cursor shows.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    repaint();
}

void TBmpButton::focusInEvent(QFocusEvent* event) {
    setActiveLook(true);
    QPushButton::focusInEvent(event);
}

void TBmpButton::focusOutEvent(QFocusEvent* event) {
    // The window losing activation or a popup opening moves no focus within the window.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        setActiveLook(restingLook(QApplication::focusWidget()));
    QPushButton::focusOutEvent(event);
}

// With the focus elsewhere: another push button takes the active look, any other control
// leaves it to the default button.
bool TBmpButton::restingLook(const QWidget* focused) const {
    return !qobject_cast<const QPushButton*>(focused) && isDefault();
}

// Every button of the window follows a focus move, not only the ones that gain or lose it.
void TBmpButton::followFocus(QWidget* focused) {
    if (!focused || focused == this || focused->window() != window())
        return;
    setActiveLook(restingLook(focused));
}

// Qt holds Enter and Leave back while a mouse button is down, so during a held press the
// pointer's own position tells whether it is over the button.
void TBmpButton::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {
        const bool inside = rect().contains(event->position().toPoint());
        if (inside != m_core.mouseInside)
            setMouseInside(inside);
    }
    QPushButton::mouseMoveEvent(event);
}

void TBmpButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (focusPolicy() & Qt::TabFocus))
        setFocus(Qt::MouseFocusReason);
    QPushButton::mousePressEvent(event);
}

void TBmpButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_core.freezesRedraw(true))
        freezeRedraw();
    QPushButton::mouseReleaseEvent(event);
}

// Qt's push button takes Return only in dialogs; the focused button clicks on it anywhere.
void TBmpButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBmpButton::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && m_core.freezesRedraw(false))
        freezeRedraw();
    QPushButton::keyReleaseEvent(event);
}

void TBmpButton::nextCheckState() {
    if (m_core.click())
        update();
}

// Keeps the pressed frame on the screen until the click has checked the button. The
// freeze ends once the events already queued, the click among them, have been handled;
// ending it does not repaint by itself.
void TBmpButton::freezeRedraw() {
    m_redrawFrozen = true;
    QMetaObject::invokeMethod(
        this, [this] { m_redrawFrozen = false; }, Qt::QueuedConnection);
}

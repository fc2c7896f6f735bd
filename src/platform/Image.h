#pragma once

#include "platform/pictures/Picture.h"

#include <QWidget>

// The picture control of the panels and of the taskbar image.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    explicit TImage(QWidget* parent = nullptr);

    const TPicture& picture() const { return m_picture; }
    void setPicture(const TPicture& picture);
    // Loads by extension; on failure throws and keeps the old picture.
    void loadFromFile(const QString& path);
    void clearPicture() { setPicture(TPicture()); }

    bool center() const { return m_center; }
    void setCenter(bool on);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // Where the picture lands inside the control, by the centre and stretch rules.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();

    TPicture m_picture;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
    bool m_autoSize = false;
};

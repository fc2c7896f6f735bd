#pragma once

#include "platform/core/Color.h"

#include <QImage>
#include <QPushButton>

// A push button drawn entirely from a strip of state frames.
// (Placeholder: the full control replaces this.)
class TBmpButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QImage Image READ image WRITE setImage)
    Q_PROPERTY(int ImageNum READ imageNum WRITE setImageNum)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    explicit TBmpButton(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Reads a BMP file whatever its extension; throws TError on failure.
    void loadImage(const QString& path);

    int imageNum() const { return m_imageNum; }
    void setImageNum(int count);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool on);

private:
    QImage m_image;
    int m_imageNum = 4;
    bool m_transparent = false;
    bool m_autoSize = false;
    bool m_parentColor = true;
};

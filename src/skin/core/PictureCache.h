#pragma once

#include "platform/pictures/Picture.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

// Pictures decoded once for the many skins of one archive that name the same files. Used
// from several threads at once. A picture taken again is charged to the load under way as
// much as it cost when it was decoded, so that each skin still fits its own budget as in its
// own load. What failed is not kept: a refusal may come from the budget of that one load.
// Keeps at most `capacity` bytes of pictures; beyond that a picture is decoded each time.
class TPictureCache {
public:
    explicit TPictureCache(qint64 capacity);

    TPicture picture(const QString& path, const std::function<TPicture()>& read);
    // A menu button's strip (TPicture::readBitmap).
    QImage strip(const QString& path, const std::function<QImage()>& read);

private:
    using Value = std::variant<std::monostate, TPicture, QImage>;
    struct Entry {
        std::mutex mutex; // held while the picture is decoded: others wait for it
        Value value;
        qint64 cost = 0;
    };
    Value take(const QString& key, const std::function<Value()>& read);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    qint64 m_left;
};

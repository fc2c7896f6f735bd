/*
 * Hands out decoded pictures and menu-button strips by path, decoding each at most once while the
 * kept bytes fit the capacity. take finds or makes the entry under the cache lock, then decodes
 * under the entry's own lock, measuring cost as the drop in TPictureBudget::left() across the
 * read.
 */
#include "skin/core/PictureCache.h"

#include "platform/pictures/PictureLimits.h"

TPictureCache::TPictureCache(qint64 capacity) : m_left(capacity) {}

TPicture TPictureCache::picture(const QString& path, const std::function<TPicture()>& read) {
    // The 'p' and 's' prefixes keep a picture and a strip of one path in separate entries.
    return std::get<TPicture>(take(u'p' + path, [&] { return Value(read()); }));
}

QImage TPictureCache::strip(const QString& path, const std::function<QImage()>& read) {
    return std::get<QImage>(take(u's' + path, [&] { return Value(read()); }));
}

TPictureCache::Value TPictureCache::take(const QString& key, const std::function<Value()>& read) {
    std::shared_ptr<Entry> entry;
    {
        const std::lock_guard lock(m_mutex);
        std::shared_ptr<Entry>& slot = m_entries[key];
        if (!slot)
            slot = std::make_shared<Entry>();
        entry = slot;
    }
    // The cache lock is already released, so different keys decode in parallel; a second caller of
    // the same key waits here and then finds the value.
    const std::lock_guard lock(entry->mutex);
    if (!std::holds_alternative<std::monostate>(entry->value)) {
        TPictureBudget::chargeAgain(entry->cost);
        return entry->value;
    }
    const qint64 before = TPictureBudget::left();
    Value value = read();
    const qint64 cost = before - TPictureBudget::left();
    const std::lock_guard kept(m_mutex);
    // A picture too big for what is left stays unkept and is read again next time; a read that
    // throws leaves the entry empty.
    if (cost <= m_left) {
        m_left -= cost;
        entry->value = value;
        entry->cost = cost;
    }
    return value;
}

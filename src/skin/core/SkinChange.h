#pragma once

#include "skin/core/Skin.h"

#include <bitset>
#include <functional>
#include <variant>
#include <vector>

// The parts of a skin that an edit changes one by one, numbered in the order of TSkin.
namespace skinparts {
constexpr size_t button(size_t index) {
    return index;
}
constexpr size_t Taskbar = 10;
constexpr size_t TaskbarPlace = 11;
constexpr size_t panel(size_t index) {
    return 12 + index;
}
constexpr size_t caption(size_t index) {
    return 24 + index;
}
constexpr size_t PanelFont = 27;
constexpr size_t WindowColor = 28;
constexpr size_t About = 29;
constexpr size_t Count = 30;
} // namespace skinparts

using TSkinParts = std::bitset<skinparts::Count>;

// What one edit changed in a skin: the changed parts only, as they were before and after.
// A move of one button holds two places, not two skins.
class TSkinChange {
public:
    TSkinChange(const TSkin& before, const TSkin& after);

    bool isEmpty() const { return m_parts.none(); }
    const TSkinParts& parts() const { return m_parts; }
    // Sets the changed parts of `skin` as they were before or after the edit.
    void putBefore(TSkin& skin) const { put(m_before, skin); }
    void putAfter(TSkin& skin) const { put(m_after, skin); }
    // This change followed by `next`, as one change (parts changed back are left out).
    void append(const TSkinChange& next);
    // Every picture the change holds, with the key its copies share and its memory.
    void forEachPicture(const std::function<void(const void* key, qint64 bytes)>& visit) const;

private:
    using Value = std::variant<TSkinButton, TSkinPicture, QPoint, TSkinCaption, TFontSpec, TColor,
                               TSkinAbout>;
    void put(const std::vector<Value>& values, TSkin& skin) const;
    // Keeps the parts of `among` that differ between the two skins.
    void collect(const TSkin& before, const TSkin& after, const TSkinParts& among);

    TSkinParts m_parts;
    std::vector<Value> m_before; // one value per changed part, in part order
    std::vector<Value> m_after;
};

// Every picture of `skin`, with the key its copies share and its memory.
void forEachPicture(const TSkin& skin,
                    const std::function<void(const void* key, qint64 bytes)>& visit);

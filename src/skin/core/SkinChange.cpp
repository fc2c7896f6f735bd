/*
 * Records an edit as only the parts of a skin that differ, numbered by skinparts. forEachPart
 * walks every part in number order for one or more skins at once, so collect, put and the picture
 * visits share that order. m_before and m_after hold one value per set bit of m_parts, and put
 * consumes them in the same order. append merges two changes by rebuilding whole before and after
 * skins and collecting again.
 */
#include "skin/core/SkinChange.h"

namespace {

// Calls `visit(number, part, ...)` for every part, in part order, with that part of each skin.
template <class Visit, class... Skins> void forEachPart(Visit&& visit, Skins&... skins) {
    using namespace skinparts;
    for (size_t i = 0; i < std::tuple_size_v<decltype(TSkin::buttons)>; ++i)
        visit(button(i), skins.buttons[i]...);
    visit(Taskbar, skins.taskbar...);
    visit(TaskbarPlace, skins.taskbarPlace...);
    for (size_t i = 0; i < std::tuple_size_v<decltype(TSkin::panels)>; ++i)
        visit(panel(i), skins.panels[i]...);
    for (size_t i = 0; i < std::tuple_size_v<decltype(TSkin::captions)>; ++i)
        visit(caption(i), skins.captions[i]...);
    visit(PanelFont, skins.panelFont...);
    visit(WindowColor, skins.windowColor...);
    visit(About, skins.about...);
}

// The pictures of a part, by the key their copies share; other parts hold none.
using PictureVisit = std::function<void(const void* key, qint64 bytes)>;
// A strip's key is its pixel buffer, which copies of one QImage share; an empty strip is skipped.
void visitPictures(const TSkinButton& button, const PictureVisit& visit) {
    if (!button.strip.isNull())
        visit(button.strip.constBits(), button.strip.sizeInBytes());
}
void visitPictures(const TSkinPicture& picture, const PictureVisit& visit) {
    if (picture.picture.sharedKey())
        visit(picture.picture.sharedKey(), picture.picture.sharedBytes());
}
template <class Part> void visitPictures(const Part&, const PictureVisit&) {}

} // namespace

// About must be the last part, so Count covers every number forEachPart visits.
static_assert(skinparts::About + 1 == skinparts::Count);

TSkinChange::TSkinChange(const TSkin& before, const TSkin& after) {
    collect(before, after, TSkinParts().set());
}

void TSkinChange::append(const TSkinChange& next) {
    // Only the parts of either change are written into these default skins; every other part stays
    // equal and is left out.
    TSkin before;
    TSkin after;
    next.putBefore(before);
    // This runs after next.putBefore, so a part both changes touched takes this change's first
    // value. For example, a button moved A→B here and B→C by next gives before A and after C; if C
    // is A, the part drops out.
    putBefore(before); // this change's parts as they were first
    putAfter(after);
    next.putAfter(after); // and as `next` left them
    const TSkinParts among = m_parts | next.m_parts;
    m_parts.reset();
    m_before.clear();
    m_after.clear();
    collect(before, after, among);
}

void TSkinChange::collect(const TSkin& before, const TSkin& after, const TSkinParts& among) {
    forEachPart(
        [&](size_t number, const auto& was, const auto& is) {
            if (!among.test(number) || was == is)
                return;
            m_parts.set(number);
            m_before.emplace_back(was);
            m_after.emplace_back(is);
        },
        before, after);
}

void TSkinChange::put(const std::vector<Value>& values, TSkin& skin) const {
    auto value = values.begin();
    forEachPart(
        [&](size_t number, auto& part) {
            // The iterator advances only for set bits, and the value's type matches because
            // collect stored it from this same part.
            if (m_parts.test(number))
                part = std::get<std::decay_t<decltype(part)>>(*value++);
        },
        skin);
}

void TSkinChange::forEachPicture(const PictureVisit& visit) const {
    for (const auto* values : {&m_before, &m_after})
        for (const Value& value : *values)
            std::visit([&](const auto& part) { visitPictures(part, visit); }, value);
}

void forEachPicture(const TSkin& skin, const PictureVisit& visit) {
    forEachPart([&](size_t, const auto& part) { visitPictures(part, visit); }, skin);
}

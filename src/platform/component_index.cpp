#include "platform/component_index.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"

#include <algorithm>

namespace engine {
namespace {

// A component remembers which lists hold it in one bit each; lists past the last bit share it, and
// a component carrying that bit is looked for in each of them.
constexpr std::size_t kSharedBit = 63;

std::uint64_t bitOf(std::size_t list) {
    return std::uint64_t{1} << std::min(list, kSharedBit);
}

bool before(const Component* a, const Component* b) {
    const std::uint64_t oa = a->gameObject().sceneOrder();
    const std::uint64_t ob = b->gameObject().sceneOrder();
    // Components are attached in creation order, so the instance id is the place on the object.
    return oa != ob ? oa < ob : a->instanceId() < b->instanceId();
}

} // namespace

ComponentIndex::~ComponentIndex() {
    // Components that outlive this index (another runtime's) must not report to it.
    for (Component* c : m_all) {
        if (c != nullptr) {
            c->m_index = nullptr;
            c->m_indexLists = 0;
        }
    }
}

const std::vector<Component*>& ComponentIndex::of(const void* key, Matches matches) {
    auto it = std::find_if(m_lists.begin(), m_lists.end(), [key](const List& l) { return l.key == key; });
    if (it == m_lists.end()) {
        m_lists.push_back(List{key, matches, {}, true});
        const std::size_t index = m_lists.size() - 1;
        List& list = m_lists.back();
        for (Component* c : m_all) {
            if (c != nullptr && matches(*c)) {
                add(list, index, *c);
            }
        }
        it = m_lists.end() - 1;
    }
    List& list = *it;
    if (!list.sorted) {
        std::stable_sort(list.items.begin(), list.items.end(), before);
        list.sorted = true;
    }
    return list.items;
}

void ComponentIndex::add(List& list, std::size_t index, Component& c) {
    if (!list.items.empty() && list.sorted && !before(list.items.back(), &c)) {
        list.sorted = false;
    }
    list.items.push_back(&c);
    c.m_indexLists |= bitOf(index);
}

void ComponentIndex::attached(Component& c) {
    c.m_index = this;
    c.m_indexSlot = m_all.size();
    m_all.push_back(&c);
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (m_lists[i].matches(c)) {
            add(m_lists[i], i, c);
        }
    }
}

void ComponentIndex::destroyed(Component& c) {
    for (std::size_t i = 0; i < m_lists.size() && c.m_indexLists != 0; ++i) {
        if ((c.m_indexLists & bitOf(i)) == 0) {
            continue;
        }
        std::vector<Component*>& items = m_lists[i].items;
        // The newest go first as a rule (shots, effects), so look from the back.
        if (auto found = std::find(items.rbegin(), items.rend(), &c); found != items.rend()) {
            items.erase(std::next(found).base());
        }
        if (i < kSharedBit) {
            c.m_indexLists &= ~bitOf(i);
        }
    }
    c.m_indexLists = 0;
    if (c.m_indexSlot < m_all.size() && m_all[c.m_indexSlot] == &c) {
        m_all[c.m_indexSlot] = nullptr;
        ++m_holes;
    }
    c.m_index = nullptr;
    if (m_holes > 64 && m_holes * 2 > m_all.size()) {
        compactAll();
    }
}

void ComponentIndex::compactAll() {
    std::size_t out = 0;
    for (Component* c : m_all) {
        if (c != nullptr) {
            c->m_indexSlot = out;
            m_all[out++] = c;
        }
    }
    m_all.resize(out);
    m_holes = 0;
}

void ComponentIndex::reordered() {
    for (List& list : m_lists) {
        list.sorted = false;
    }
}

} // namespace engine

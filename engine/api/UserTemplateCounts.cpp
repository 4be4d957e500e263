#include "api/UserTemplateCounts.h"

namespace fp {

std::size_t UserTemplateCounts::home(int userId) const {
    // Fibonacci hashing: consecutive user numbers spread over the whole table.
    const auto mixed = static_cast<std::uint32_t>(userId) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & (m_entries.size() - 1);
}

void UserTemplateCounts::grow() {
    std::vector<Entry> old = std::move(m_entries);
    m_entries.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    for (const Entry& e : old) {
        if (e.userId == 0) continue;
        std::size_t i = home(e.userId);
        while (m_entries[i].userId != 0) i = (i + 1) & (m_entries.size() - 1);
        m_entries[i] = e;
    }
}

UserTemplateCounts::Counts& UserTemplateCounts::at(int userId) {
    if ((m_used + 1) * 5 > m_entries.size() * 4) grow();
    std::size_t i = home(userId);
    while (m_entries[i].userId != 0 && m_entries[i].userId != userId) i = (i + 1) & (m_entries.size() - 1);
    if (m_entries[i].userId == 0) {
        m_entries[i].userId = userId;
        ++m_used;
    }
    return m_entries[i].counts;
}

UserTemplateCounts::Counts UserTemplateCounts::take(int userId) {
    if (m_entries.empty()) return {};
    const std::size_t mask = m_entries.size() - 1;
    std::size_t i = home(userId);
    while (m_entries[i].userId != 0 && m_entries[i].userId != userId) i = (i + 1) & mask;
    if (m_entries[i].userId == 0) return {};
    const Counts taken = m_entries[i].counts;
    // Close the gap: every later entry of the run that may move back (its home is not between the gap
    // and itself) moves into it, so that lookups never stop early at a free place.
    std::size_t gap = i;
    for (std::size_t j = (i + 1) & mask; m_entries[j].userId != 0; j = (j + 1) & mask) {
        const std::size_t h = home(m_entries[j].userId);
        const bool stays = gap <= j ? (gap < h && h <= j) : (gap < h || h <= j);
        if (stays) continue;
        m_entries[gap] = m_entries[j];
        gap = j;
    }
    m_entries[gap] = Entry{};
    --m_used;
    return taken;
}

} // namespace fp

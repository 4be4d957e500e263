#pragma once
// How many templates each user of a cache holds, and how many of them are too poor to be searched:
// an open-addressing table of 12 bytes an entry, kept at most four fifths full. A zone holds about one
// template a user, so a node-based map (40 to 50 bytes a user) would cost a fortieth of what the
// templates themselves take.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fp {

class UserTemplateCounts {
public:
    struct Counts {
        int held = 0;
        int unusable = 0;
    };

    // The user's counts, created empty when the user has none yet; userId must be positive. The
    // reference lasts until the next call that adds a user.
    Counts& at(int userId);
    // The user's counts taken out of the table; empty ones when there were none.
    Counts take(int userId);

private:
    struct Entry {
        int userId = 0; // 0 = free
        Counts counts;
    };
    std::size_t home(int userId) const;
    void grow();

    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
};

} // namespace fp

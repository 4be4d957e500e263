#pragma once
// One 1:N cache of the engine: the gallery index that searches and holds the templates (the confirming
// 1:1 comparison reads the user's own back from it), beside the counts of each user's templates.
#include "api/UserTemplateCounts.h"
#include "core/Features.h"
#include "core/Result.h"
#include "match/Gallery.h"

#include <cstdint>
#include <shared_mutex>

namespace fp {

class TemplateCache {
public:
    struct Counts {
        int unusable = 0; // held, but too few minutiae to be found by a search
        int held = 0;
    };
    struct Hit {
        int userId = 0;
        int score = 0;
    };

    // Returns how many templates the user now holds. Features as the template byte form holds them
    // (decodeTemplate()): the confirming comparison then sees exactly the template that was added.
    Result<int> add(int userId, const Features& features);
    int remove(int userId);
    Counts counts() const;
    // With confirm, the gallery's answer stands only if a full comparison with the user's own
    // templates also reaches the threshold.
    Hit search(const Features& probe, int threshold, bool confirm) const;

private:
    Gallery m_gallery;
    mutable std::shared_mutex m_mutex; // guards the map below and orders adds and removes; never held
                                       // during a gallery search
    UserTemplateCounts m_users;
    int m_held = 0;
    int m_unusable = 0;
};

} // namespace fp

/*
 * Keeps one immutable load of users, groups and zones behind a shared pointer and answers access
 * decisions from it. replace sorts each list by its id so findSorted can binary-search it, then
 * swaps the pointer under the mutex. current copies the pointer under the same mutex, and decide
 * works on that copy without the lock, so a load replaced in the middle of a decision stays alive
 * until the decision ends.
 */
#include "AccessDirectory.h"

#include <algorithm>

namespace tavo {
namespace {

// A user costs the directory one of these (a name of up to 15 characters stays inside it), beside the
// 0.9 to 1.7 KB the engine holds for each of the user's templates.
static_assert(sizeof(DirectoryUser) <= 48);

// Binary search for the row whose key equals value; the rows must be sorted ascending by that key,
// as replace leaves them. With ids 3, 7, 9, looking up 7 finds its row, while 8 lands on 9 and
// gives nullptr.
template <typename Row, typename Key>
const Row* findSorted(const std::vector<Row>& rows, Key Row::*key, int value)
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), value,
                                     [key](const Row& row, int wanted) { return row.*key < wanted; });
    return it != rows.end() && (*it).*key == value ? &*it : nullptr;
}

} // namespace

void AccessDirectory::replace(DirectoryContents contents)
{
    std::sort(contents.users.begin(), contents.users.end(),
              [](const DirectoryUser& a, const DirectoryUser& b) { return a.userId < b.userId; });
    std::sort(contents.groups.begin(), contents.groups.end(),
              [](const DirectoryGroup& a, const DirectoryGroup& b) { return a.groupId < b.groupId; });
    std::sort(contents.zones.begin(), contents.zones.end(),
              [](const DirectoryZone& a, const DirectoryZone& b) { return a.zoneId < b.zoneId; });
    contents.users.shrink_to_fit();
    // Built before locking, so the mutex guards only the pointer swap; the previous contents are
    // freed once the last reader's copy is released.
    auto next = std::make_shared<const DirectoryContents>(std::move(contents));
    std::lock_guard lock(m_mutex);
    m_contents = std::move(next);
}

void AccessDirectory::clear()
{
    std::lock_guard lock(m_mutex);
    m_contents.reset();
}

std::shared_ptr<const DirectoryContents> AccessDirectory::current() const
{
    std::lock_guard lock(m_mutex);
    return m_contents;
}

bool AccessDirectory::loaded() const { return current() != nullptr; }

std::size_t AccessDirectory::userCount() const
{
    const auto contents = current();
    return contents ? contents->users.size() : 0;
}

AccessDecision AccessDirectory::decide(int userId, const QDateTime& moment) const
{
    AccessDecision decision;
    decision.fromMemory = true;
    const auto contents = current();
    if (!contents || !moment.isValid())
        return decision;
    const DirectoryUser* user = findSorted(contents->users, &DirectoryUser::userId, userId);
    if (!user)
        return decision;
    decision.valid = user->valid;
    if (user->valid)
        decision.userName = QString::fromLatin1(user->name.data(), qsizetype(user->name.size()));
    const DirectoryGroup* group = findSorted(contents->groups, &DirectoryGroup::groupId, user->groupId);
    if (!group)
        return decision;
    GroupSlots today; // the group's slots on the moment's weekday
    // dayOfWeek counts Monday as 1 through Sunday as 7, so Monday is index 0 in days; the moment
    // was checked as valid above, so the index stays within 0..6.
    const auto day = static_cast<std::size_t>(moment.date().dayOfWeek() - 1);
    for (std::size_t k = 0; k < group->zoneIds.size(); ++k) {
        if (const DirectoryZone* zone = findSorted(contents->zones, &DirectoryZone::zoneId, group->zoneIds[k]))
            today[k] = zone->days[day];
    }
    decision.allowed = slotsAllow(today, moment.time());
    return decision;
}

} // namespace tavo

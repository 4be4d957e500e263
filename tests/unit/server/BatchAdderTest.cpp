// A zone load hands the adder one batch after another while it reads the next: every template of every
// batch is added exactly once, and each batch's failures come back in its own order.
#include "BatchAdd.h"
#include "TemplateCache.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

class CountingCache final : public tavo::TemplateCache {
public:
    fp::Status addText(int userId, const QString& text) override {
        std::lock_guard lock(m_mutex);
        ++m_added[userId];
        if (text == QStringLiteral("bad"))
            return fp::makeError(fp::ErrorCode::CorruptData, "bad " + std::to_string(userId));
        return fp::Ok{};
    }
    fp::Result<QByteArray> decode(const QString&) override { return QByteArray(); }
    fp::Status addBytes(int, const QByteArray&) override { return fp::Ok{}; }
    fp::Result<int> remove(int) override { return 0; }
    fp::Status count(int&, int&) override { return fp::Ok{}; }

    std::map<int, int> added() {
        std::lock_guard lock(m_mutex);
        return m_added;
    }

private:
    std::mutex m_mutex;
    std::map<int, int> m_added;
};

TEST(BatchAdder, AddsBatchAfterBatchAndReportsEachBatchsFailuresInOrder) {
    CountingCache cache;
    const std::vector<std::size_t> sizes{1, 1024, 0, 3, 777};
    int user = 0;
    std::map<int, int> expected;
    tavo::BatchAdder adder(cache);
    for (const std::size_t size : sizes) {
        std::vector<tavo::PendingTemplate> batch;
        for (std::size_t i = 0; i < size; ++i) {
            ++user;
            batch.push_back({user, user % 7 == 0 ? QStringLiteral("bad") : QStringLiteral("good"), user});
            expected[user] = 1;
        }
        adder.start(batch);
        const auto failures = adder.finish();
        ASSERT_EQ(failures.size(), size);
        for (std::size_t i = 0; i < size; ++i) {
            const int id = batch[i].userId;
            ASSERT_EQ(failures[i].has_value(), id % 7 == 0) << "user " << id;
            if (failures[i]) {
                EXPECT_EQ(failures[i]->message, "bad " + std::to_string(id));
            }
        }
    }
    EXPECT_EQ(cache.added(), expected);
    EXPECT_TRUE(adder.finish().empty()) << "nothing started since";
}

} // namespace

#pragma once
// Work that must not hold up the window thread (database reads, counts): it runs on a pool thread
// and its result is handed to the window thread. When the receiver is gone by then, the result is
// dropped. Storage may be used inside the work: every thread gets its own connection.
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

namespace tavo::console {

template <class R>
void runInBackground(QObject* receiver, std::function<R()> work, std::function<void(R)> done)
{
    auto* watcher = new QFutureWatcher<R>(receiver);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, receiver, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// A worker that runs one job at a time: a request while the previous one still runs is dropped.
class ExclusiveTask : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }

    // False when the request was dropped because a run is still going.
    template <class R>
    bool start(std::function<R()> work, std::function<void(R)> done)
    {
        if (m_busy)
            return false;
        m_busy = true;
        emit busyChanged(true);
        runInBackground<R>(this, std::move(work), [this, done = std::move(done)](R result) {
            m_busy = false;
            emit busyChanged(false);
            done(std::move(result));
        });
        return true;
    }

signals:
    void busyChanged(bool busy);

private:
    bool m_busy = false;
};

// A worker for reads that follow a source changing faster than they run (the client list, the last
// identified user while terminals identify at full rate): one run at a time; requests that come while
// it runs are merged into one more run, with the latest request, once it ends. So the pool never
// holds a queue of stale reads and the window shows the newest state.
class CoalescingTask : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }

    template <class R>
    void request(std::function<R()> work, std::function<void(R)> done)
    {
        if (m_busy) {
            m_next = [this, work = std::move(work), done = std::move(done)]() mutable {
                request<R>(std::move(work), std::move(done));
            };
            return;
        }
        m_busy = true;
        runInBackground<R>(this, std::move(work), [this, done = std::move(done)](R result) {
            m_busy = false;
            done(std::move(result));
            if (auto next = std::exchange(m_next, {}))
                next();
        });
    }

private:
    bool m_busy = false;
    std::function<void()> m_next;
};

} // namespace tavo::console

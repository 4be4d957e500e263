#pragma once
// Only one server per user: a lock file in the user's runtime folder. A lock left behind by a
// process that died is recovered (QLockFile checks whether its owner still lives).
#include <QLockFile>
#include <QString>

#include <memory>

namespace tavo {

inline constexpr char kAlreadyRunningMessage[] = "TAVO v1.0.0 is already running.";

class SingleInstance {
public:
    // folder: where the lock lives; empty means the runtime folder ($XDG_RUNTIME_DIR, else temp).
    explicit SingleInstance(const QString& name = QStringLiteral("TavoServer"), const QString& folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already held it).
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace tavo

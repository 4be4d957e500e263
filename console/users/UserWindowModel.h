#pragma once
// What the user window does, without widgets: the search and its pages, the detail that follows the
// list, Add with the proposed number, Edit, the checks and the save, the three deletions and the
// live cache they keep in step. The window shows; this object decides.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

#include "MasterDataPattern.h"
#include "UserStore.h"

namespace tavo::console {

class ConsoleContext;

class UserWindowModel : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    explicit UserWindowModel(ConsoleContext& context, QObject* parent = nullptr);

    UserStore& store() { return m_store; }
    // The running service's cache as it is now (inactive when the service is stopped).
    UserLiveCache live() { return liveOf(m_context); }
    static UserLiveCache liveOf(ConsoleContext& context);

    // ---- list ----
    void setCriteria(const UserCriteria& criteria) { m_criteria = criteria; }
    const UserCriteria& criteria() const { return m_criteria; }
    // The first page of the criteria, and another page of the same search. Both read off the window
    // thread; pageRead() follows (failed() when the search failed). A request while one runs is read
    // after it (the latest request wins).
    void search();
    void readPage(qint64 offset, int count);
    bool searching() const { return m_searching; }
    const QList<QVariantList>& rows() const { return m_rows; }
    qint64 total() const { return m_total; }
    qint64 lastElapsedMs() const { return m_elapsedMs; }
    qint64 listedOffset() const { return m_offset; }

    // ---- detail ----
    // The detail of the user (empty number: none).
    void select(const QString& userId);
    const std::optional<UserRecord>& detail() const { return m_detail; }
    // The record the edit controls show and change.
    UserRecord& edited() { return m_edit; }
    QString idAtEditStart() const { return m_idAtEditStart; }

    // ---- deletions (after the operator chose and confirmed) ----
    // Each searches again afterwards.
    bool deleteCurrent(bool manual = false);
    bool deleteListed();
    bool deleteAll();

    // MasterDataRecord
    bool hasRecord() const override { return m_detail.has_value(); }
    QString recordKey() const override { return m_detail ? m_detail->userId : QString(); }
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override;

signals:
    void listChanged();
    // A page arrived: the first page of a search, or another page.
    void pageRead(bool firstPage);
    void detailChanged();
    // Add or Edit has put a record into the edit set.
    void editStarted();
    void failed(const QString& text);

private:
    ConsoleContext& m_context;
    UserStore m_store;
    UserCriteria m_criteria;
    QList<QVariantList> m_rows;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    qint64 m_elapsedMs = 0;
    std::optional<UserRecord> m_detail;
    UserRecord m_edit;
    QString m_idAtEditStart = QStringLiteral("0");
    QString m_selectAfterReload;
    bool m_searching = false;
    std::optional<std::pair<qint64, int>> m_queued;
};

} // namespace tavo::console

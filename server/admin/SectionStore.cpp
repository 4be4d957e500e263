/*
 * Keeps the SECTION table for the section window through the shared helpers, on the Storage held
 * by reference. list reads every row sorted by name. save hands both an INSERT and an UPDATE to
 * saveRecord, which runs the INSERT only when the record's id is 0. remove deletes by SEC_ID.
 */
#include "SectionStore.h"

namespace tavo {

fp::Result<std::vector<SectionRecord>> SectionStore::list()
{
    return readRows<SectionRecord>(m_storage, {QStringLiteral("SELECT * FROM SECTION ORDER BY SEC_NAME"), {}},
                                   [](const QSqlQuery& row) {
                                       // DATE goes through dateValue, so a NULL stays an invalid
                                       // date instead of a bogus one.
                                       return SectionRecord{row.value(QStringLiteral("SEC_ID")).toInt(),
                                                            row.value(QStringLiteral("SEC_NAME")).toString(),
                                                            dateValue(row, "DATE")};
                                   });
}

fp::Result<int> SectionStore::save(const SectionRecord& record, const QDateTime& now)
{
    // Both statements are built with the same stamp but only one runs. In the UPDATE, SEC_ID comes
    // last to match the WHERE placeholder.
    return saveRecord(m_storage, record.id, {QStringLiteral("INSERT INTO SECTION(SEC_NAME, DATE) VALUES (?, ?)"),
                                       {record.name, dateStamp(now)}},
                      {QStringLiteral("UPDATE SECTION SET SEC_NAME=?, DATE=? WHERE SEC_ID=?"),
                                           {record.name, dateStamp(now), record.id}});
}

fp::Status SectionStore::remove(int id)
{
    return writeOnly(m_storage, {QStringLiteral("DELETE FROM SECTION WHERE SEC_ID=?"), {id}});
}

} // namespace tavo

#pragma once
// The data module's shared statements, by the names the rest of the server knows them by. The
// fixed ones are opened once at start-up to prove the schema is there.
#include <array>
#include <string_view>

namespace tavo {

struct NamedStatement {
    std::string_view name;
    std::string_view sql;
    bool openedAtStart;
};

inline constexpr std::array<NamedStatement, 8> kSharedQueries{{
    {"qryUser", "SELECT * FROM USER ORDER BY USER_ID", true},
    {"qryDevice", "SELECT * FROM DEVICE", true},
    {"qryServer", "SELECT * FROM SERVER ORDER BY SVR_IP", true},
    {"qryDepartment", "SELECT * FROM DEPARTMENT ORDER BY DEP_NAME", true},
    {"qrySysSetting", "SELECT * FROM SYSSETTING", true},
    {"qrySection", "SELECT * FROM SECTION ORDER BY SEC_NAME", true},
    {"qryZone", "SELECT * FROM ZONE ORDER BY ZN_NAME", true},
    {"qryGeneralLog", "SELECT * FROM GENERAL_LOG ORDER BY GLOG_ID DESC", false},
}};

// The statement of a shared query by its name; empty for a name that is not one.
constexpr std::string_view sharedQuery(std::string_view name)
{
    for (const NamedStatement& shared : kSharedQueries)
        if (shared.name == name)
            return shared.sql;
    return {};
}

// Re-read when the current user row changes; the department number is bound.
inline constexpr std::string_view kQryDepart = "SELECT * FROM DEPARTMENT WHERE DEP_ID=?";

// Stations silent for more than ten seconds leave the client list.
inline constexpr std::string_view kClientCleanup = "DELETE FROM CLIENT WHERE D_DATE + INTERVAL 10 SECOND < (SELECT NOW())";

// The diagnostic log insert; message and "yyyy-MM-dd hh:mm:ss" time are bound.
inline constexpr std::string_view kSysLogInsert = "INSERT INTO SYSLOG(SL_MSG,SL_DATE )VALUES (?, ?)";

} // namespace tavo

// The message texts and their built-in (Simplified Chinese) defaults.
#include "lang/Language.h"

#include <array>
#include <utility>

namespace zent {
namespace {

// The 28 in the type fixes the row count, so a row added without raising it fails to compile. Row
// order is the order messageKeys returns.
constexpr std::array<std::pair<const char*, const char*>, 28> kMessages{{
    {"sSelectFingerToRegister", "请选择手指登记指纹"},
    {"sFingerprintQualityIsPoor", "指纹质量不合格!\r\n剩余次数:"},
    {"sPressFinger", "请水平按压手指\r\n剩余次数:"},
    {"sRegisterSuccess", "指纹登记成功"},
    {"sRegisterFailed", "指纹登记失败"},
    {"sDeleteFingerprint", "删除当前选定手指的指纹吗？"},
    {"sNotInstallDriver", "请安装指纹仪驱动程序"},
    {"sNotConnectSensor", "没有连接指纹仪"},
    {"sInitializationFailed", "初始化指纹仪失败"},
    {"sCancelFingerprintChanged", "当前指纹数据已经被修改, 是否保存？"},
    {"sSelectFingerToVerify", "请水平按压手指验证"},
    {"sVerFingerprintQualityIsPoor", "指纹质量不合格!"},
    {"sFeatureOk", "提取指纹模板成功"},
    {"sImageReceivedOK", "获取指纹图像成功"},
    {"sFingerVerifing", "正在进行指纹比对"},
    {"sVerifySucceed", "指纹验证成功"},
    {"sVerifyFailed", "指纹验证失败"},
    {"sRegisterTitle", "指纹登记"},
    {"sVerifyTitle", "指纹验证"},
    {"sBtnOK", "确定"},
    {"sBtnCancel", "取消"},
    {"sFPDataErr", "指纹登记数据不正确!"},
    {"sLogoPath", "数据不正确!"},
    {"sBackground", "数据不正确!"},
    {"sProductName1", "Online Fingerprint"},
    {"sProductName2", "Indentification System (Zent)"},
    {"sModule", "Enrollment Module"},
    {"sEnrollMessage", "Press 4 times to enroll a finger"},
}};

} // namespace

// LoadMessages builds exactly this key set, so a key not in the table cannot be looked up at all.
QStringList Language::messageKeys()
{
    QStringList keys;
    for (const auto& [key, text] : kMessages)
        keys << QString::fromLatin1(key);
    return keys;
}

// A linear search with an empty string for an unknown key. Texts are read as UTF-8 because the
// literals hold non-ASCII characters, while the ASCII keys are read with fromLatin1.
QString Language::defaultMessage(const QString& key)
{
    for (const auto& [k, text] : kMessages)
        if (key == QLatin1String(k))
            return QString::fromUtf8(text);
    return {};
}

} // namespace zent

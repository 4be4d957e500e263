/*
 * Turns a command-line call string into a HostCall and runs it on a control through the control's
 * own invokable GetIDOfName and Invoke methods. parseCall matches one regular expression, fills
 * either the dispatch id or the name, and marks a put or a method call by which optional group
 * matched. runCall resolves a name to an id first, then passes the arguments as strings together
 * with a kind mask. It expects a three-element answer of code, value and error text, and makes the
 * value printable.
 */
#include "HostCall.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

namespace zent::host {
namespace {

constexpr int kMethod = 1;
constexpr int kGet = 2;
constexpr int kPut = 4;

QString printable(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

} // namespace

std::optional<HostCall> parseCall(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(#-?\d+|[A-Za-z_][A-Za-z0-9_]*)(?:=(.*)|\((.*)\))?$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    HostCall call;
    const QString target = m.captured(1);
    if (target.startsWith(QLatin1Char('#')))
        call.dispId = target.mid(1).toInt();
    else
        call.name = target;
    if (m.capturedStart(2) >= 0) {
        call.put = true;
        call.args << m.captured(2);
    } else if (m.capturedStart(3) >= 0) {
        call.method = true;
        // Empty parentheses give no arguments; otherwise commas split with no quoting, so
        // "f(a,,b)" yields three arguments, the middle one empty.
        if (!m.captured(3).isEmpty())
            call.args = m.captured(3).split(QLatin1Char(','));
    }
    return call;
}

CallResult runCall(QObject* control, const HostCall& call)
{
    int dispId = call.dispId;
    if (!call.name.isEmpty()) {
        // Names go through the control's own name table, like a dispatch interface's name lookup.
        int id = -1;
        QMetaObject::invokeMethod(control, "GetIDOfName", Qt::DirectConnection, Q_RETURN_ARG(int, id),
                                  Q_ARG(QString, call.name));
        if (id == -1)
            return {static_cast<long>(0x80020006u), {}, QStringLiteral("unknown name %1").arg(call.name)};
        dispId = id;
    }
    QVariantList args;
    for (const QString& a : call.args)
        args << a;
    // A bare "Name" may be either a property get or a method call without arguments, so it sends
    // both bits (3); a put sends 4 and a parenthesised call sends 1.
    const int kinds = call.put ? kPut : call.method ? kMethod : (kGet | kMethod);
    QVariantList answer;
    QMetaObject::invokeMethod(control, "Invoke", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, answer),
                              Q_ARG(int, dispId), Q_ARG(int, kinds), Q_ARG(QVariantList, args));
    if (answer.size() != 3)
        return {static_cast<long>(0x80004005u), {}, QStringLiteral("the control gave no answer")};
    return {static_cast<long>(answer[0].toLongLong()), printable(answer[1]), answer[2].toString()};
}

} // namespace zent::host

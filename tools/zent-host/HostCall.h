#pragma once
// One late-bound call as zent-host's command line spells it: "Name" (get a property or call a method
// without arguments), "Name=value" (put a property), "Name(a,b)" (call a method), and the same with
// "#<dispatch id>" in place of the name.
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace zent::host {

struct HostCall {
    QString name;    // member name, empty when called by id
    int dispId = 0;  // when name is empty
    bool put = false;
    bool method = false; // written with parentheses
    QStringList args;
};

std::optional<HostCall> parseCall(const QString& text);

struct CallResult {
    long code = 0;
    QString value; // printable
    QString error;
};

// Runs the call on the control: by id through its Invoke, by name through the meta-object system.
CallResult runCall(QObject* control, const HostCall& call);

} // namespace zent::host

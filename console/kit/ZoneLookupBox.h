#pragma once
// The zone box of the department and server windows: a lookup box that chooses by type-ahead.
#include "LookupBox.h"
#include "TypeAhead.h"

namespace tavo::console {

class ZoneLookupBox : public LookupBox {
    Q_OBJECT
public:
    explicit ZoneLookupBox(QWidget* parent = nullptr);

    // The typed characters so far.
    QString typedText() const { return m_typeAhead.buffer(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TypeAhead m_typeAhead;
};

} // namespace tavo::console

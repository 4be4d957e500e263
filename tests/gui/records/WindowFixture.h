#pragma once
// A window test over a scratch database named after the test case.
#include "RecordsFixture.h"

namespace tavo::test {

class WindowFixture : public RecordsFixture {
protected:
    QString suffix() const override;
};

} // namespace tavo::test

#pragma once
// The client against the real station and terminal listeners on loopback (server 127.0.0.1, the
// station at 127.0.0.3) with its scanner a folder of image files: a press is a file moved into it.
#include <QTemporaryDir>

#include <memory>

#include "ClientController.h"
#include "ProtocolsFixture.h"
#include "RecordingPrompt.h"
#include "WaitFor.h"

#include <QSignalSpy>

namespace tavo::client::test {

class ClientServerFixture : public tavo::test::ProtocolsFixture {
protected:
    static constexpr int kStationDevice = 8;

    QString scratchSuffix() const override { return QStringLiteral("client"); }
    void SetUp() override;
    void TearDown() override;

    // Puts the image into the scanner's folder as one press.
    void press(const std::vector<std::uint8_t>& image);
    // The verification result shown for a press: ID and name.
    std::pair<QString, QString> verifyPress(const std::vector<std::uint8_t>& image);

    QTemporaryDir m_config;
    QTemporaryDir m_scanner;
    QTemporaryDir m_staging;
    std::unique_ptr<ClientSettings> m_settings;
    RecordingPrompt m_prompt;
    fp::FpEngineX m_clientEngine;
    std::unique_ptr<ClientController> m_client;
    int m_presses = 0;
};

} // namespace tavo::client::test

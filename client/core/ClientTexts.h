/*
 * Holds the captions and messages that several parts of the station share, as Latin-1 constant
 * strings.
 */
#pragma once
// Texts more than one object of the station shows.
namespace tavo::client {

inline constexpr char kApplicationTitle[] = "TAVO Client";
inline constexpr char kMainCaption[] = "TAVO Client v1.0.0 Build 09-10-07";
inline constexpr char kAlreadyRunning[] = "TAVO Client v1.0.0 is already running.";
inline constexpr char kInstanceName[] = "CLIENT";
inline constexpr char kNotConnected[] = "Not Connected to TAVO Server.";
inline constexpr char kServiceNotStarted[] = "TAVO Server Service Not Started.";
// The status-bar panel texts carry their own leading spaces and colons, so values are appended
// directly after them.
inline constexpr char kConnectedPanel[] = " Connected to TAVO Server ";
inline constexpr char kNotConnectedPanel[] = " Not Connected to TAVO Server.";
inline constexpr char kDurationPanel[] = "     Duration : ";
inline constexpr char kEnginePanel[] = "  TAVO Identification Engine Version : ";

} // namespace tavo::client

#pragma once
// What the connection keeps for the app's lifetime, shared by its source files
// (not a public header: other folders go through Connection).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/user_status.h"

namespace cloud::detail {

struct ConnectionState {
    std::map<Connection::URLType, std::string> urls;
    bool supportPrepared = false;
    bool webviewPrepared = false;
    Connection::SaveFileValidator validate;
    Connection::SaveFileReader read;
    std::map<std::string, std::vector<uint8_t>> uploads;

    // The player's status document as the backend holds it, and its parse.
    // They start as a new player's, so reads answer sensibly before sign-in.
    nlohmann::json statusDocument = Connection::NewPlayerStatusDocument();
    UserStatus userStatus = [this] {
        UserStatus model;
        // Silently: the save manager may not exist yet, and asking it would
        // come back here while this state is being built.
        model.SetUserStatusSilently(statusDocument);
        return model;
    }();
    // The cached game information's artist-rank cap.
    int veskRankMax = Const::Player::RANK_MAX;

    // One cloud request at a time (see the guarded write).
    bool connecting = false;
    int writeLatencyFrames = 1;
    int failingWrites = 0;
    ConnectionErrorCode failingCode = ConnectionErrorCode::Failure;

    bool cloudInitialized = false;
    std::vector<Connection::AnalyticsEvent> analytics;
};

// The one state, built on first use: the reads work without a Connection
// component and before any sign-in.
ConnectionState& StatusState();

} // namespace cloud::detail

#pragma once
// What the connection keeps for the app's lifetime, shared by its source files
// (not a public header: other folders go through Connection).
#include <atomic>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/dialog_presenter.h"
#include "cloud/local_save.h"
#include "cloud/user_status.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"

namespace cloud::detail {

// The status document of the default store's test player.
inline constexpr const char* kTestStatusId = "local-player";

// The default session: the test player's store behind the access rules,
// signed in as that player by its log-in query (in memory, answered within
// the call). No account is cached: the game logs in for itself.
inline std::shared_ptr<backend::Backend> TestPlayerSession(const std::shared_ptr<backend::Backend>& store)
{
    auto session = std::make_shared<backend::RuleLayer>(store);
    auto login = session->Query("user_info", {{"user_name", Connection::TEST_PLAYER_NAME}});
    (void)login;
    return session;
}

struct ConnectionState {
    std::map<Connection::URLType, std::string> urls;
    bool supportPrepared = false;
    bool legalNoticePrepared = false;
    Connection::WebSites sites;
    bool webviewPrepared = false;

    // The store behind the connection: in memory, holding the test player,
    // until one is installed. Every operation goes through the session.
    std::shared_ptr<backend::Backend> store = Connection::NewInMemoryBackend();
    std::shared_ptr<backend::Backend> backend = TestPlayerSession(store);
    Connection::StoreOrigin storeOrigin = Connection::StoreOrigin::Elsewhere;
    // The signed-in anonymous user ("" before the sign-in).
    std::string anonymousUser;
    // The player number of the logged-in account (0: none).
    int32_t uuid = 0;
    // The id of the player's status document and whether a log-in read it.
    std::string statusDocumentId = kTestStatusId;
    bool statusHeld = false;
    // Tests choose the drawn ids; empty: the secure random source.
    Connection::RandomIdSource idSource;
    // The device's save, as the app installed it.
    std::shared_ptr<cloud::LocalSave> localSave;

    // The player's status document as last read or written, and its parse.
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
    // The plate of reads that show it (the maintenance read): nested, since
    // a guarded write's gates run inside its own busy span.
    int plateDepth = 0;
    // The plate of ShowPlate, one level of plateDepth while shown.
    bool plateShown = false;

    std::shared_ptr<cloud::DialogPresenter> dialogs;
    std::optional<CloudDocument> userInfoDocument;

    // Room-item pieces the status write being filled cut at their cap
    // (Connection::CreateChargeItemUpdateList); given as crystals once that
    // write lands, dropped when it does not.
    using SurplusCut = cloud::LocalSave::SurplusCut;
    std::vector<SurplusCut> surplusCuts;
    // The device-held items the write being filled grants (OweLocalGrant):
    // owed with its cuts, given once it lands.
    std::vector<cloud::LocalSave::OwedItem> owedItems;
};

// Called from a status write's fill: the device-held part of the write's
// grant, given with the write (marked owed on the save before it is sent,
// added once it lands, in one save with the mark's end), never without it.
void OweLocalGrant(const std::map<int32_t, int32_t>& localPart, bool loginBonusRule = false);
// Called from a status write's fill: a local game item the write's purchase
// costs, taken in the save of the owed mark and given back when the write
// does not land.
void OweLocalPrice(int32_t gameItemId, int32_t count);

// The one state, built on first use: the reads work without a Connection
// component and before any sign-in.
ConnectionState& StatusState();

// Whether the cloud start-up succeeded; written by its worker thread.
std::atomic<bool>& CloudInitialized();

// The installed local save, or one that holds nothing and changes nothing.
cloud::LocalSave& Local();

// A backend failure as the connection reports it.
ConnectionErrorCode CodeOf(backend::Outcome outcome);

// The gates every guarded write passes after its busy check: the maintenance
// window, then the transferred account. Success when both are open; a closed
// gate shows its dialog (which returns to the title scene) and answers its
// code (Maintenance, UserMigrated, or ReturnTitle for a network error), which
// the operation then hands to its failure callback: one callback always.
engine::Task<ConnectionErrorCode> PassStatusGates();

} // namespace cloud::detail

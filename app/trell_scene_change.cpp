// The scene-change process and the two login chains.
//   1. The process and the awaited step
//   2. The login chain (before "Main")
//   3. The short chain (before "Introduction")
//   4. The version gate and the helpers
#include "app/trell_scene_change.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/asset_dl_manager.h"
#include "app/trell_application.h"
#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "cloud/login_bonus.h"
#include "cloud/transfer_resume.h"
#include "cloud/user_status.h"
#include "content/bundles/asset_loader.h"
#include "core/date_time_utility.h"
#include "core/platform_manager.h"
#include "core/scene_name_list.h"
#include "master/purchase_shop_manager.h"
#include "run_entry/gacha_root.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using QX::ZLUtil::DateTimeUtility;

namespace {

// The report hook is optional: with none set, the lines are dropped and the chains run just the
// same.
void Say(const std::string& line)
{
    if (TrellSceneChange::Report) {
        TrellSceneChange::Report(line);
    }
}

// The step state of one chain run: a cloud operation in flight and whether
// it answered through its success callback.
struct StepState {
    // True from the start of a step until one of its callbacks runs. One state serves all steps of
    // a chain in turn, so two steps must never be in flight together.
    bool isConnection = false;
    // Set by the success callback of an ordinary step and cleared when the next one starts. A step
    // run with keepSuccess leaves the value of the step before it.
    bool responseSuccsess = false;
    bool isMaintenance = false;
    bool migrated = false;
    // The recovery's or the backup's own success (they do not set responseSuccsess).
    bool wrote = false;
    // The response of the latest step that answered, success or failure. The next step overwrites
    // it, so whatever is needed from it has to be read before another AwaitStep.
    ConnectionResponse last;
};

using Operation = std::function<engine::Task<void>(ConnectionCallback, ConnectionCallback)>;

// Runs one cloud step and waits, a frame at a time, until a callback came.
engine::Task<bool> AwaitStep(std::shared_ptr<StepState> st, Operation operation, bool keepSuccess = false)
{
    // Raised before the operation starts, because a callback may run inside the call itself.
    // Raised afterwards, it would wipe out that answer and the loop below would never end.
    st->isConnection = true;
    if (!keepSuccess) {
        st->responseSuccsess = false;
    }
    // Both callbacks hold the state by shared pointer, so it stays alive for as long as an
    // operation keeps either of them.
    auto onSuccess = [st, keepSuccess](const ConnectionResponse& r) {
        if (!keepSuccess) {
            st->responseSuccsess = true;
        }
        st->last = r;
        st->isConnection = false;
    };
    auto onFailure = [st](const ConnectionResponse& r) {
        st->last = r;
        st->isConnection = false;
    };
    // The operation is a by-value parameter and so lives in this coroutine's frame, together with
    // everything its lambda captured, until the step has ended.
    auto running = operation(onSuccess, onFailure);
    co_await running;
    // The operation's task may finish before its answer arrives, so the end of the task is not
    // taken as the answer. Each operation must call one of its two callbacks, or the chain waits
    // here forever.
    while (st->isConnection) {
        co_await engine::NextFrame();
    }
    co_return st->responseSuccsess;
}

// A failed step: the network-error dialog, and the scene under it.
void Fail(const TrellSceneChange::ResultCallback& resultCallback, const std::string& step)
{
    // This gives the chain's answer to the scene change, so the caller has to return at once;
    // going on would answer a second time.
    Say("login chain: " + step + " failed; network error");
    Connection::ShowNetworkErrorDialog();
    resultCallback(std::string(SceneNameList::SCENE_TRANSITION));
}

void Answer(const TrellSceneChange::ResultCallback& resultCallback, std::string_view scene)
{
    resultCallback(std::string(scene));
}

// Steps 1 to 4 of both chains: sign-in, maintenance, a fresh log-in, the
// save files. False when the chain has answered already.
engine::Task<bool> SignInAndLogIn(std::shared_ptr<StepState> st, std::string preSceneName,
                                  TrellSceneChange::ResultCallback resultCallback, int64_t* previousLoginTime)
{
    auto signIn = AwaitStep(st, &Connection::LoginCloud);
    if (!co_await signIn) {
        Fail(resultCallback, "sign-in");
        co_return false;
    }
    Say("login chain: signed in");

    // The state is shared by the steps, so a flag that a step may set is cleared before that step
    // runs.
    st->isMaintenance = false;
    auto maintenance = AwaitStep(st, [st](ConnectionCallback ok, ConnectionCallback fail) {
        // Maintenance arrives through the success callback, as a response code. The step therefore
        // counts as succeeded, and the flag, written before ok ends the wait, tells the two cases
        // apart. Only a check that got no proper answer goes to the network-error path.
        return Connection::GetMaintenanceAsync(
            [st, ok](const ConnectionResponse& r) {
                st->isMaintenance = r.code == ConnectionErrorCode::Maintenance;
                ok(r);
            },
            fail);
    });
    if (!co_await maintenance) {
        Fail(resultCallback, "maintenance check");
        co_return false;
    }
    if (st->isMaintenance) {
        Say("login chain: maintenance");
        // From the title the player gets the dialog with the official information, from other
        // scenes the one for returning. Both lead to the relay scene.
        if (preSceneName == SceneNameList::TITLE) {
            Connection::ShowMaintenanceOfficialInfoDialog();
        } else {
            Connection::ShowMaintenanceReturnaDialog();
        }
        Answer(resultCallback, SceneNameList::SCENE_TRANSITION);
        co_return false;
    }
    Say("login chain: no maintenance");

    // A session left from an earlier change is closed first, so that the log-in below starts from
    // a logged-out state. Logout hands back no task of its own; the lambda returns a finished one,
    // and the frame loop in AwaitStep does the waiting.
    if (Connection::inLogged()) {
        auto logout = AwaitStep(st, [](ConnectionCallback ok, ConnectionCallback fail) {
            Connection::Logout(std::move(ok), std::move(fail));
            return engine::CompletedTask();
        });
        if (!co_await logout) {
            Fail(resultCallback, "log-out");
            co_return false;
        }
    }
    // Taken before the log-in step, since it describes the state that step starts from: a missing
    // or empty GUID means that a new account is to be made. The error text, the transfer question
    // and the trace lines below all depend on it.
    const bool registering = TrellSaveDataManager::GetGUID().value_or(std::string()).empty();
    auto login = AwaitStep(st, &Connection::CreateUserAndLoginAsync);
    if (!co_await login) {
        // What stood in the way, when the log-in says (never the name itself).
        const auto problem = st->last.results.find("message");
        // Has to come before the transfer question below, whose response replaces st->last and
        // would leave this iterator dangling.
        if (problem != st->last.results.end() && !problem->second.empty()) {
            Say("login chain: " + problem->second);
        }
        // The store refuses a transferred account everything but the
        // transfer record, so its log-in fails: ask that record, so the
        // player learns the save moved instead of seeing a network error.
        if (!registering) {
            // The record is asked by the saved GUID, because no log-in has succeeded that could
            // name a current user. Two things must hold to stop here with the transfer dialog: the
            // question was answered, and its result is "True". If the question itself fails, or
            // the key is absent, the ordinary log-in error follows.
            auto moved = AwaitStep(st, [st](ConnectionCallback ok, ConnectionCallback fail) {
                return Connection::CheckMigrate(
                    TrellSaveDataManager::GetGUID().value_or(std::string()),
                    [st, ok](const ConnectionResponse& r) {
                        const auto it = r.results.find("USER_MIGRATED");
                        st->migrated = it != r.results.end() && it->second == "True";
                        ok(r);
                    },
                    fail);
            });
            if (co_await moved && st->migrated) {
                Say("login chain: the account was transferred");
                Connection::ShowMigratedDialog();
                Answer(resultCallback, SceneNameList::SCENE_TRANSITION);
                co_return false;
            }
        }
        Fail(resultCallback, registering ? "registration" : "log-in");
        co_return false;
    }
    // No step has run since the successful log-in, so st->last is still its response, and the
    // marker keys in its results tell how the account was reached. For a registration these
    // markers are not looked at.
    if (!registering && st->last.results.contains(Connection::ACCOUNT_REMADE)) {
        // The store on this device lost the account (a missing cloud.db, or
        // another folder's): the save goes on with a new one, and the player
        // hears so before anything else of the chain.
        Say("login chain: the cloud store holds no account of this save; a new account is made for it, with the "
            "saved name and player id where free");
        // The flag is shared with the dialog's callback, which runs in a later frame. The chain
        // stands still until then, so no other dialog or scene answer overtakes the notice.
        auto told = std::make_shared<bool>(false);
        Connection::ShowNoticeDialog("UI_OUTGAME_COMMON_ACCOUNT_REMADE_HEADER", "UI_OUTGAME_COMMON_ACCOUNT_REMADE_TEXT",
                                     [told] { *told = true; });
        while (!*told) {
            co_await engine::NextFrame();
        }
    } else if (!registering && st->last.results.contains(Connection::REGISTRATION_FINISHED)) {
        // The user-info file named an account the store never took (the
        // last start stopped inside its registration): it is registered
        // now, and the trace says so rather than a log-in.
        Say("login chain: registered the account the last start began (its registration was cut short)");
    } else {
        Say(registering ? "login chain: registered a new account" : "login chain: logged in to the saved account");
    }

    // A save transfer that the app's end cut short is finished (or undone)
    // now that the account the server holds is known.
    auto resume = cloud::FinishInterruptedTransfer();
    // This call and the two settlements after it return their outcome from the task itself, so
    // they need no AwaitStep. None of their outcomes stops the chain: what cannot be settled now
    // is only reported and left for the next start.
    switch (co_await resume) {
    case cloud::TransferResume::None: break;
    case cloud::TransferResume::Finished:
        Say("login chain: the save transfer cut short is finished: the transferred save is in place");
        break;
    case cloud::TransferResume::Undone:
        Say("login chain: the save transfer cut short never took the save over; the downloads are removed");
        break;
    case cloud::TransferResume::Kept:
        Say("login chain: the save transfer cut short cannot be finished yet; it waits for the next start");
        break;
    }

    // A run's charge whose answer the app's end cut off is sent again with
    // its request id (the cloud applies it once); the draw it paid for is
    // drawn then.
    auto charge = GachaRoot::SettlePendingCharge();
    // The pending draw is completed only when the charge has landed. A dropped charge leads to no
    // draw, and an unanswered one leaves the matter open, so a draw is not handed out before its
    // payment is certain.
    switch (co_await charge) {
    case GachaRoot::ChargeSettled::None: break;
    case GachaRoot::ChargeSettled::Landed:
        Say("login chain: the charge cut short has landed");
        GachaRoot::CompletePendingDraw([](const GachaRoot& root) {
            Say("login chain: the draw paid for before the app stopped is drawn now: draw " +
                std::to_string(root.m_Applied.m_DrawSerial) + ", " + std::to_string(root.m_BoxInfoList.size()) +
                " boxes" + (root.m_Applied.m_Saved ? "" : " (the write FAILED)"));
        });
        break;
    case GachaRoot::ChargeSettled::Dropped:
        Say("login chain: the charge cut short never landed; its draw is dropped");
        break;
    case GachaRoot::ChargeSettled::Unanswered:
        Say("login chain: the charge cut short is not answered; it waits for the next start");
        break;
    }

    // Crystals owed for a grant's pieces past their cap, whose cloud write's
    // answer the app's end cut off: granted when the write landed.
    auto surplus = Connection::SettleSurplusOwed();
    // The same pattern as the charge above: crystals count as granted only after the cloud write
    // they belong to is known to have landed.
    switch (co_await surplus) {
    case Connection::SurplusSettled::None: break;
    case Connection::SurplusSettled::Granted:
        Say("login chain: the grant cut short has landed; its crystals are granted now");
        break;
    case Connection::SurplusSettled::Dropped:
        Say("login chain: the grant cut short never landed; its crystals are dropped");
        break;
    case Connection::SurplusSettled::Unanswered:
        Say("login chain: the grant cut short is not answered; it waits for the next start");
        break;
    }

    // Null from the chain to Introduction, which has no comeback check. The chain to Main needs
    // the value much later, to judge how long the player was away.
    if (previousLoginTime) {
        *previousLoginTime = Connection::GetPreviousComebackTime();
    }
    // The held-back state is read straight after Save, so that it speaks of that call. Both
    // results are kept in variables, not joined in one condition, so the user info is written even
    // if the main save failed. A failed write is reported in the trace, but the log-in still
    // counts as done.
    const bool saved = TrellSaveDataManager::Save() == TrellSaveDataManager::DataError::NoError;
    const bool heldBack = TrellSaveDataManager::LastSaveHeldBack();
    const bool userInfo = TrellSaveDataManager::SaveUserInfo() == TrellSaveDataManager::DataError::NoError;
    Say(std::string("login chain: save files written") + (saved && userInfo ? "" : " (a write failed)") +
        (heldBack ? " (the main save held back by the first-time tutorial)" : ""));
    co_return true;
}

// Game info and the version gate (both chains). False when answered.
engine::Task<bool> GameInfoAndVersionGate(std::shared_ptr<StepState> st,
                                          TrellSceneChange::ResultCallback resultCallback)
{
    // The version gate below comes after this read and is not reached when it fails, so no update
    // verdict is given without fresh game info.
    auto info = AwaitStep(st, &Connection::GetGameInfoAsync);
    if (!co_await info) {
        Fail(resultCallback, "game info");
        co_return false;
    }
    int type = 0;
    // Any type other than 0 ends the chain here, a recommended update just like a required one
    // (type 1). The dialog is opened before the scene change is answered.
    if (TrellSceneChange::IsAppVersionUpper(type)) {
        Say(std::string("login chain: app update ") + (type == 1 ? "required" : "recommended"));
        TrellSceneChange::ShowAppVersionUpperDialog(type);
        Answer(resultCallback, SceneNameList::SCENE_TRANSITION);
        co_return false;
    }
    Say("login chain: game info read, no app update");
    co_return true;
}

} // namespace

// ================================================================ 1. The process

engine::Task<void> TrellSceneChange::TrellSceneChangeProcess(QX::ZLScene::SceneTag fadeoutTag,
                                                             QX::ZLScene::SceneTag fadeinTag, float nowTime,
                                                             std::string currentSceneName, std::string preSceneName,
                                                             ResultCallback resultCallback)
{
    // currentSceneName is the scene being entered, preSceneName the one being left. The two chains
    // replace the ordinary process completely, and the fade tags and the time are not passed on to
    // them. The arguments are moved away, so each branch has to return.
    if (currentSceneName == SceneNameList::MAIN) {
        auto chain = TrellSceneChangeAnyToMain(std::move(currentSceneName), std::move(preSceneName),
                                               std::move(resultCallback));
        co_await chain;
        co_return;
    }
    if (currentSceneName == SceneNameList::INTRODUCTION) {
        auto chain = TrellSceneChangeAnyToIntroduction(std::move(currentSceneName), std::move(preSceneName),
                                                       std::move(resultCallback));
        co_await chain;
        co_return;
    }
    auto ordinary = SceneController::DefaultChangeProcess(std::move(fadeoutTag), std::move(fadeinTag), nowTime,
                                                          std::move(currentSceneName), std::move(preSceneName),
                                                          std::move(resultCallback));
    co_await ordinary;
}

// ================================================================ 2. The login chain

engine::Task<void> TrellSceneChange::TrellSceneChangeAnyToMain(std::string currentSceneName, std::string preSceneName,
                                                               ResultCallback resultCallback)
{
    // One state for the whole chain, handed to each step in turn.
    auto st = std::make_shared<StepState>();
    Say("login chain: to " + currentSceneName + " from " + preSceneName);
    int64_t previousLoginTime = 0;
    // The pointer leads into this coroutine's own frame. That frame stays suspended, and so alive,
    // until SignInAndLogIn is done.
    auto first = SignInAndLogIn(st, preSceneName, resultCallback, &previousLoginTime);
    if (!co_await first) {
        co_return;
    }

    // Migration: an account transferred away goes no further.
    st->migrated = false;
    // Here the log-in has succeeded, so the question goes by the current user's name and not by
    // the saved GUID. Unlike the question after a failed log-in, this one must be answered:
    // without an answer the chain stops.
    auto migrate = AwaitStep(st, [st](ConnectionCallback ok, ConnectionCallback fail) {
        return Connection::CheckMigrate(
            Connection::GetCurrentUserName(),
            [st, ok](const ConnectionResponse& r) {
                const auto it = r.results.find("USER_MIGRATED");
                st->migrated = it != r.results.end() && it->second == "True";
                ok(r);
            },
            fail);
    });
    if (!co_await migrate) {
        Fail(resultCallback, "migration check");
        co_return;
    }
    if (st->migrated) {
        Say("login chain: the account was transferred");
        Connection::ShowMigratedDialog();
        Answer(resultCallback, SceneNameList::SCENE_TRANSITION);
        co_return;
    }
    Say("login chain: not transferred");

    // The content check, outside the tutorial. A check that cannot finish
    // (its size query failed) answers too, as no download: the content kept
    // is used and the next change checks again.
    if (AssetDLManager::isCheckForUpdatesForSceneChange() && AssetLoader::Instance() != nullptr &&
        !AssetLoader::operationInProgress()) {
        // The check reports through a single callback, so it cannot run as an AwaitStep and has
        // its own answered flag. The pair is shared so that it outlives whichever side ends first.
        auto checked = std::make_shared<std::pair<bool, bool>>(false, false); // answered, isUpdate
        AssetDLManager::CheckForUpdates(
            [checked](bool isUpdate) {
                checked->first = true;
                checked->second = isUpdate;
            },
            true);
        while (!checked->first) {
            co_await engine::NextFrame();
        }
        // A pending download ends the chain on the relay scene; the shop, mail and backup steps
        // below are not run in this change.
        if (checked->second) {
            Say("login chain: content download pending");
            Answer(resultCallback, SceneNameList::SCENE_TRANSITION);
            co_return;
        }
        Say(AssetDLManager::LastCheckFailed() ? "login chain: content check could not finish; content kept"
                                              : "login chain: content up to date");
    }

    auto packs = AwaitStep(st, &Connection::GetPurchaseShopData);
    if (!co_await packs) {
        Fail(resultCallback, "pack line-up");
        co_return;
    }
    // The pack shop sells what the line-up names (free packs included).
    std::vector<PurchaseShopManager::LineUpEntry> lineUp;
    // Hidden packs are passed on with their flag, not filtered out here, so leaving them out is up
    // to the shop manager.
    for (const auto& [id, item] : Connection::GetPurchaseShopItemList()) {
        lineUp.push_back({item.Id, item.Priority, item.StartTime, item.IsHide});
    }
    PurchaseShopManager::SetPurchaseShopData(lineUp);
    Say("login chain: pack line-up read, " + std::to_string(Connection::GetPurchaseShopItemList().size()) + " packs");

    // The gate comes before the event, bonus and mail steps, so a player who has to update is
    // stopped before any reward is claimed.
    auto info = GameInfoAndVersionGate(st, resultCallback);
    if (!co_await info) {
        co_return;
    }

    auto crystals = AwaitStep(st, &Connection::GetCrystalShopLineupIdAsync);
    if (!co_await crystals) {
        Fail(resultCallback, "crystal-shop line-up");
        co_return;
    }
    auto artists = AwaitStep(st, &Connection::GetVeskEvent);
    if (!co_await artists) {
        Fail(resultCallback, "artist events");
        co_return;
    }
    Say("login chain: crystal-shop line-up " + std::to_string(Connection::GetCrystalShopLineupId()) +
        ", artist events " + std::to_string(Connection::GetVeskEventList().size()));

    // Only a change from the title or from "AssetDL" reads these three events. Coming back to Main
    // from another scene skips them and goes straight to the bonus checks.
    if (preSceneName == SceneNameList::TITLE || preSceneName == "AssetDL") {
        auto concert = AwaitStep(st, &Connection::GetConcertEvent);
        if (!co_await concert) {
            Fail(resultCallback, "concert event");
            co_return;
        }
        auto bonus = AwaitStep(st, &Connection::GetLoginBonusEvent);
        if (!co_await bonus) {
            Fail(resultCallback, "login-bonus event");
            co_return;
        }
        auto comeback = AwaitStep(st, &Connection::GetComebackEvent);
        if (!co_await comeback) {
            Fail(resultCallback, "comeback event");
            co_return;
        }
        Say("login chain: concert, login-bonus and comeback events read");
    }

    // Read once and used for the login bonus, the comeback, the recovery and the login record. If
    // midnight passes while the steps wait for the cloud, they still judge the same moment.
    const int64_t serverTime = DateTimeUtility::GetServerTimeToUnixTime();
    if (LoginBonusManager::isCheckLoginBonus() && LoginBonusManager::IsReserveLoginBonus(serverTime)) {
        auto reserve = AwaitStep(st, [serverTime](ConnectionCallback ok, ConnectionCallback fail) {
            return LoginBonusManager::RecevedLoginBonus(serverTime, std::move(ok), std::move(fail));
        });
        if (!co_await reserve) {
            Fail(resultCallback, "login bonus");
            co_return;
        }
        Say("login chain: login bonus reserved");
    }
    // previousLoginTime was taken during the log-in steps, so it is the value from before today's
    // record is written further down. The event id guards against a second claim: an event already
    // received is not claimed again on later changes to Main.
    const int eventId = ComebackManager::GetComebackEventId();
    if (ComebackManager::CheckComeback(previousLoginTime, serverTime) && !Connection::IsReceivedComeback(eventId)) {
        auto claim = AwaitStep(st, [eventId, serverTime](ConnectionCallback ok, ConnectionCallback fail) {
            return ComebackManager::ReceivedLoginBonus(eventId, serverTime, std::move(ok), std::move(fail));
        });
        if (!co_await claim) {
            Fail(resultCallback, "comeback reward");
            co_return;
        }
        Say("login chain: comeback reward claimed");
    }

    auto mail = AwaitStep(st, &Connection::GetMailAsync);
    if (!co_await mail) {
        Fail(resultCallback, "mail");
        co_return;
    }
    Say("login chain: mail read");

    // The daily recovery: its outcome does not stop the chain.
    const int type = Connection::CheckUsetStatusRecovery(serverTime,
                                                         Connection::GetUserStatus().PreviousRecoveryUnixTime);
    // Type 0 means that no recovery is due. Any other type is passed on to the recovery unchanged.
    if (type != 0) {
        st->wrote = false;
        // With keepSuccess the awaited result is still that of the mail step and says nothing
        // about the recovery. It is therefore not looked at; st->wrote is what counts.
        auto recovery = AwaitStep(
            st,
            [st, type, serverTime](ConnectionCallback ok, ConnectionCallback fail) {
                return Connection::UserStatusRecovery(
                    type, serverTime,
                    [st, ok](const ConnectionResponse& r) {
                        // The launch date moves and is saved only once the cloud has confirmed the
                        // recovery, so a failed one does not change it here.
                        st->wrote = true;
                        TrellSaveDataManager::UpdateLaunchDate(DateTimeUtility::GetNowUTC());
                        TrellSaveDataManager::Save();
                        ok(r);
                    },
                    fail);
            },
            true);
        co_await recovery;
        Say(st->wrote ? "login chain: daily recovery written" : "login chain: daily recovery failed; going on");
    }

    // Skipped during the tutorial, and when a login is already on record for this time, so
    // repeated changes to Main add no second one. Unlike the recovery, a failure here ends the
    // chain.
    if (isSaveLoginTimePossible() && !Connection::CheckExistLogin(serverTime)) {
        auto record = AwaitStep(st, [serverTime](ConnectionCallback ok, ConnectionCallback fail) {
            return Connection::SaveLoginTime(serverTime, std::move(ok), std::move(fail));
        });
        if (!co_await record) {
            Fail(resultCallback, "login record");
            co_return;
        }
        Say("login chain: login recorded");
    }

    // The daily backup: at most once a day, whatever its outcome.
    const int64_t nowTime = DateTimeUtility::GetServerTimeToUnixTime();
    // Compared with a freshly read server time, not the one from the steps above, which may have
    // taken a while.
    const int64_t last = TrellSaveDataManager::GetPreSavesataUploadUnixTime();
    const TutorialManager* tutorial = TutorialManager::Instance();
    // Without a tutorial manager the backup is allowed; with one, only when it permits saving.
    const bool saveAllowed = tutorial == nullptr || tutorial->isTutorialSave();
    // The distance counts in both directions. If the stored time lies ahead of the server's, a
    // plain difference would be negative and would block the backup until the clock caught up;
    // with the absolute value, 900000 against a stored 1000000 counts as 100000 seconds apart.
    if (saveAllowed && std::llabs(nowTime - last) >= BACKUP_INTERVAL_SECONDS) {
        st->wrote = false;
        auto backup = AwaitStep(
            st,
            [st, nowTime](ConnectionCallback ok, ConnectionCallback fail) {
                return TrellSaveDataManager::UploadSavefile(
                    [st, ok, nowTime](const ConnectionResponse& r) {
                        // The new upload time is written to the save file at once, so it still
                        // holds after a restart and the next upload waits for the interval.
                        st->wrote = true;
                        TrellSaveDataManager::SetPreSavesataUploadUnixTime(nowTime);
                        TrellSaveDataManager::Save();
                        ok(r);
                    },
                    fail);
            },
            true);
        co_await backup;
        Say(st->wrote ? "login chain: save files backed up" : "login chain: save backup failed; going on");
    }

    Say("login chain: done");
    // The only answer in this chain that lets Main open. Each earlier way out has answered with
    // the relay scene.
    Answer(resultCallback, currentSceneName);
}

// ================================================================ 3. The short chain

engine::Task<void> TrellSceneChange::TrellSceneChangeAnyToIntroduction(std::string currentSceneName,
                                                                       std::string preSceneName,
                                                                       ResultCallback resultCallback)
{
    (void)currentSceneName;
    // This chain shares the sign-in, the settlements and the version gate with the one to Main,
    // but has no separate transfer check, content check, shop, event, mail or backup step. A
    // transferred account is noticed here only through its failed log-in.
    auto st = std::make_shared<StepState>();
    Say("login chain: short chain to Introduction from " + preSceneName);
    auto first = SignInAndLogIn(st, preSceneName, resultCallback, nullptr);
    if (!co_await first) {
        co_return;
    }
    auto info = GameInfoAndVersionGate(st, resultCallback);
    if (!co_await info) {
        co_return;
    }
    Say("login chain: done");
    // The constant equals the requested name, because the process starts this chain for
    // Introduction alone.
    Answer(resultCallback, SceneNameList::INTRODUCTION);
}

// ================================================================ 4. The version gate and the helpers

bool TrellSceneChange::IsAppVersionUpper(int& type)
{
    // The caller's variable is overwritten in both cases; 0 means that no update is offered.
    type = Connection::CheckAppUpdate();
    return type != 0;
}

// Both update types get the same dialog. Its closing callback does the real work: open the store
// page, then go back to the title.
void TrellSceneChange::ShowAppVersionUpperDialog(int type)
{
    (void)type;
    using Manager = QX::ZLDialog::UIDialogManager;
    auto closed = [](Manager::ResultType result) {
        if (result != Manager::ResultType::OK) {
            return;
        }
        // Platforms other than iPhone get the Google store address.
        const bool apple = QX::ZLDevice::PlatformManager::GetPlatformType() ==
            QX::ZLDevice::PlatformManager::PlatformType::iPhone;
        TrellApplication::CallBrowser(
            Connection::GetURL(apple ? Connection::URLType::STORE_APPLE : Connection::URLType::STORE_GOOGLE));
        // Open dialogs are removed before the scene changes, so that none is left standing over
        // the title.
        if (auto* manager = Manager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
        const auto* controller = SceneController::Instance();
        // The dialog opens before the chain has answered, and the fallback below runs this
        // callback right inside the running change. A change that waits for its turn is therefore
        // needed here, not an immediate one.
        SceneController::ChangeSceneWhenIdle(std::string(SceneNameList::TITLE),
                                             controller ? controller->CurrentSceneName() : std::string(), std::string(),
                                             std::string(), std::string());
    };
    auto params = std::make_shared<Manager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = "UI_OUTGAME_LOADING_UPDATE_HEADER";
    params->m_MessageKey = "UI_OUTGAME_LOADING_CLIENT_TEXT";
    // The callback is copied into the parameters, so the local one can still be called below.
    params->m_ClosedCallback = closed;
    auto* manager = Manager::Instance();
    // Taken both when there is no dialog manager and when it cannot create the dialog. Acting as
    // if OK had been pressed opens the store and queues the title.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        // No dialog can open: the player is not left on the relay scene.
        closed(Manager::ResultType::OK);
    }
}

bool TrellSceneChange::isSaveLoginTimePossible()
{
    // A missing manager counts as no tutorial running, but the first tutorial must have been
    // finished in either case.
    TutorialManager* tutorial = TutorialManager::Instance();
    return (tutorial == nullptr || !tutorial->isTutorialRunning()) &&
        TutorialManager::isTutorialEnd(Const::TutorialOut::BigStep::FirstTutorialEnd_);
}

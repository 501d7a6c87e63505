#pragma once
// Shared constants of the app: versions, the game-day change hour, the item id
// scheme and the well-known item ids, courses, mail categories, tutorial
// chapters and steps, limits and tuning numbers.
//
// Sections:
//   1. Const members and the run-time patch lists
//   2. Item id scheme (Genre) and item constants
//   3. Shops, courses, mail, audio, graphics and other tuning numbers
//   4. Transfer (migrate) and analytics keys
//   5. Tutorial chapters and steps, with their names as text
//
// Plain constants are `static constexpr` members of nested classes; the few
// nested types that are real enumerations are `enum class`. "long" values are
// int64_t, "byte" values uint8_t.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class Const {
public:
    // ---------------------------------------------------------------------
    // 1. Const members and the run-time patch lists
    // ---------------------------------------------------------------------
    static constexpr int FIRST_APP_VER = 10000;
    static constexpr int APP_VER = 10700;
    // Hour of the local day (0-23) at which the game day turns.
    static constexpr int CHANGE_HOUR = 4;
    // Open end of a period, as a yyyyMMddHHmmss number.
    static constexpr int64_t END_TIME_YYYYMMDDHHSS = 20371230185959;
    // Most login times kept in the player status.
    static constexpr int LOGIN_LOG_MAX = 30;

    // Item ids that override master data at run time. All lists start empty.
    class _DataPatcher {
    public:
        // Packs filed apart from the shop line-up.
        std::vector<int> SHOP_IGNORE_ID;
        // Costumes whose get-location is switched from default to shop.
        std::vector<int> CLOTH_LOCATION_DEFAULT_TO_SHOP;
        // Costumes whose get-location is switched from shop to default.
        std::vector<int> CLOTH_LOCATION_SHOP_TO_DEFAULT;
    };

    // The app-wide patch lists, created on first use. Main thread only.
    static _DataPatcher& DataPatcher();

    // ---------------------------------------------------------------------
    // 2. Item id scheme and item constants
    // ---------------------------------------------------------------------

    // Every item is one 32-bit id whose genre is id / DIGIT (integer division).
    // Room items are 100000000-199999999; a room-item piece is its room item's
    // id plus 1000000000, so every piece id is above 1099999999.
    class Genre {
    public:
        static constexpr int DIGIT = 100000000;
        static constexpr int ROOM_ITEM = 1;
        static constexpr int CLOTH = 6;
        static constexpr int GAME_ITEM = 8;
        static constexpr int CONSTANT_ITEM = 9;
        static constexpr int BGM_ITEM = 10;
        static constexpr int ROOM_ITEM_PIECE = 11;
        static constexpr int CLOTH_PIECE = 16;

        // The genre of an item id. Zero and negative ids give no genre in use.
        static constexpr int GetGenre(int id) { return id / DIGIT; }
    };

    class Player {
    public:
        // The power cap.
        static constexpr int POWER_MAX = 12;
        static constexpr int RANK_MAX = 20;
    };

    // Game-item ids carry their use type in the three digits after the genre
    // digit and two category digits (801002001 is use type 2); the game reads
    // the use type from the master row, never from the id.
    class GameItem {
    public:
        static constexpr int POWER_RECOVERY_1_ITEM_ID = 801001001;
        static constexpr int NOTES_GAIN_1_2_ITEM_ID = 801002001;
        static constexpr int BARRIER_1_ITEM_ID = 801003001;
        static constexpr int POWER_RECOVERY_5_ITEM_ID = 802001001;
        static constexpr int NOTES_GAIN_1_5_ITEM_ID = 802002001;
        static constexpr int ONEMORE_GACHA_ITEM_ID = 802004001;
        static constexpr int POWER_RECOVERY_12_ITEM_ID = 803001001;
        static constexpr int NOTES_GAIN_2_0_ITEM_ID = 803002001;
        static constexpr int BARRIER_3_ITEM_ID = 803003001;
        static constexpr int CONTINUE_ITEM_ID = 803005001;
        // The crystal, the in-game currency.
        static constexpr int CRYSTAL_ITEM_ID = 804100001;
        static constexpr int BGM_ITEM_ID = 801101001;
        // Most of one item a player can hold.
        static constexpr int INVENTORY_LIMIT = 999999999;
        // Largest count an item icon shows.
        static constexpr int ICON_DISP_MAX = 999;

        // Where an item's count lives.
        class Destination {
        public:
            // In the local save.
            static constexpr int LOCAL = 0;
            // In the cloud player status.
            static constexpr int SERVER = 1;
        };

        class UseType {
        public:
            static constexpr int NONE = 0;
            static constexpr int POWER_RECOVERY = 1;
            static constexpr int NOTES_GAIN = 2;
            static constexpr int BARRIER = 3;
            static constexpr int ONEMORE_GACHA = 4;
            static constexpr int CONTINUE = 5;
            static constexpr int CRYSTAL = 100;
            static constexpr int BGM = 101;
        };
    };

    class Cloth {
    public:
        static constexpr int DEFAULT_CLOTH_ID = 601000001;
        static constexpr int BLACKQUESSABIRTHDAY_CLOTH_ID = 602000005;
    };

    class RoomItem {
    public:
        static constexpr int SUBCATEGORY_PANEL = 4;
        static constexpr int LEVEL_MAX = 3;

        class Destination {
        public:
            static constexpr int LOCAL = 0;
            static constexpr int SERVER = 1;
        };

        class Color {
        public:
            // No colour variant.
            static constexpr int NONE = -1;
        };
    };

    class RoomItemPiece {
    public:
        static constexpr int INVENTORY_LIMIT = 999999999;
    };

    class ConstantItem {
    public:
        static constexpr int ROOM_EXPANSION_ID = 901000001;

        class Destination {
        public:
            static constexpr int LOCAL = 0;
            static constexpr int SERVER = 1;
        };
    };

    class BGM {
    public:
        static constexpr int DEFAULT_BGM_ID = 1001001001;
    };

    // ---------------------------------------------------------------------
    // 3. Shops, courses, mail, audio, graphics and other tuning numbers
    // ---------------------------------------------------------------------

    class PurchaseShop {
    public:
        static constexpr int IS_HIDE = 1;

        class ShopType {
        public:
            // A free pack.
            static constexpr int FREE = 1;
        };

        class TabType {
        public:
            static constexpr int ROOM_ITEM = 1;
            static constexpr int CLOTH = 2;
            static constexpr int GAME_ITEM = 3;
        };
    };

    class CrystalShop {
    public:
        // The exchange limit of a crystal-shop row that has none.
        static constexpr int UNLIMITED_NUM = 999;
    };

    class RunCourse {
    public:
        static constexpr int FIRST_TUTORIAL = 30000;
        static constexpr int SECOND_TUTORIAL = 30001;
        static constexpr int NORMAL = 10001;
        static constexpr int RARE = 10002;
    };

    class RunCourseData {
    public:
        class CourseKind {
        public:
            static constexpr int STANDARD = 1;
            static constexpr int EVENT = 2;
            static constexpr int TUTORIAL = 3;
        };
    };

    class Mail {
    public:
        static constexpr int64_t CINEBACK_START_ID = 500000000;

        class Category {
        public:
            static constexpr int SYSYTEM = 1;
            static constexpr int SYSYTEM_PRESENT = 2;
            static constexpr int VESK = 3;
            static constexpr int VESK_PRESENT = 4;
        };
    };

    class UpdateType {
    public:
        static constexpr int NON = 0;
        static constexpr int FORCE = 1;
        static constexpr int LEADING = 2;
    };

    class Connection {
    public:
        static constexpr int LIMIT_MAX = 1000;
    };

    class ConcertEvent {
    public:
        static constexpr int EVENT_ID_NON = 0;
    };

    class Advertising {
    public:
        static constexpr int ItemGetNum = 1;
    };

    // Hearts gained from the artist's message and voice message.
    class Exp {
    public:
        static constexpr int VeskMessage = 300;
        static constexpr int VeskVoiceMessage = 600;
    };

    class Audio {
    public:
        // Highest volume level of each channel.
        static constexpr int BGM_MAX = 3;
        static constexpr int SE_MAX = 3;
        static constexpr int VOICE_MAX = 3;
        // Volume (0 to 1) of each volume level.
        static constexpr float VOLUME_0 = 0.0f;
        static constexpr float VOLUME_1 = 0.2f;
        static constexpr float VOLUME_2 = 0.5f;
        static constexpr float VOLUME_3 = 1.0f;
    };

    class Graphics {
    public:
        static constexpr int GRAPHICS_LEVEL_DEFAULT = 2;
        // Render quality of graphics levels 1 to 3.
        static constexpr int QUALITY_1 = 0;
        static constexpr int QUALITY_2 = 1;
        static constexpr int QUALITY_3 = 2;
    };

    class Gacha {
    public:
        // Notes per gacha box.
        static constexpr int BOX_BY_NOTE = 100;
        static constexpr int CONVERT_OVER_PIECE_RARE3 = 100;
        static constexpr int CONVERT_OVER_PIECE_RARE4 = 300;
    };

    // The packs that sell the run items.
    class Shop {
    public:
        static constexpr int SHOP_ID_POWER_RECOVERY_12 = 11;
        static constexpr int SHOP_ID_NOTES_GAIN_2_0 = 14;
        static constexpr int SHOP_ID_BARRIER_3 = 17;
        static constexpr int SHOP_ID_CONTINUE = 20;
    };

    class VeskEvent {
    public:
        class Trigger {
        public:
            static constexpr uint8_t BIRTHDAY = 1;
            static constexpr uint8_t VESK_BIRTHDAY = 2;
        };
    };

    class Trick {
    public:
        static constexpr int ClothesChangeTap_CrystalGiftNum = 666;
        static constexpr int ClothesChangeTapCount = 50;

        enum class ID : int {
            ClothesChangeTap = 1,
        };
    };

    // The daily power recoveries at 04:00 and 16:00, 12 hours apart.
    class RecoveryHour {
    public:
        static constexpr int AM_HOUR = 4;
        static constexpr int PM_HOUR = 16;
        static constexpr int NEXT_HOUR = 12;
    };

    class Main {
    public:
        static constexpr int ZoomActionCount = 5;
        static constexpr int ZoomActionCutRatio = 3;
        static constexpr int ResumeToTitleLimitSeconds = 1800;

        class BootEvent {
        public:
            static constexpr uint8_t Trigger_Always = 0;
            static constexpr uint8_t Trigger_LTNS = 1;
            static constexpr uint8_t Trigger_LimitedTime = 2;
            static constexpr int ShownVeskEventID = 999999;
            static constexpr int ShownBootErrorID = 1000000;
            static constexpr int TutorialCompleteID = 2000000;
        };
    };

    // Where a rewarded video is shown.
    enum class AdMovieScene : int {
        None = 0,
        Main = 1,
        Run = 2,
        Gacha = 3,
    };

    // Which daily recovery applies.
    enum class UsetStatusRecoveryType : int {
        NONE = 0,
        AM = 1,
        PM = 2,
    };

    enum class ServerType : int {
        None = 0,
        Release = 1,
        Test = 2,
        Plannner = 3,
    };

    // ---------------------------------------------------------------------
    // 4. Transfer (migrate) and analytics keys
    // ---------------------------------------------------------------------

    class MigrateCodeGenerateResponse {
    public:
        static constexpr std::string_view MIGRATE_CODE = "MIGRATE_CODE";
    };

    // Keys of the transfer-check answer.
    class MigrateCheckResponse {
    public:
        static constexpr std::string_view NON_CODE = "";
        static constexpr std::string_view CHECK_CODE = "CHECK_CODE";
        static constexpr std::string_view INFO_ID = "INFO_ID";
        static constexpr std::string_view BIRTHDAY = "BIRTHDAY";
        static constexpr std::string_view RANK = "RANK";
        static constexpr std::string_view USER_MIGRATED = "USER_MIGRATED";

        class CheckCode {
        public:
            static constexpr std::string_view Ok = "Ok";
            static constexpr std::string_view Confirm = "Confirm";
            static constexpr std::string_view VersionError = "VersionError";
            static constexpr std::string_view InputError = "InputError";
            static constexpr std::string_view ExpiredError = "ExpiredError";
            static constexpr std::string_view AlreadyError = "AlreadyError";
            static constexpr std::string_view MigratedError = "MigratedError";
            static constexpr std::string_view NetworkError = "NetworkError";
        };
    };

    class Migrate {
    public:
        static constexpr int MIGRATED_NON = 0;
        static constexpr int MIGRATED_COMPLITE = 1;
    };

    class KPI {
    public:
        class Platform {
        public:
            static constexpr std::string_view iOS = "iOS";
            static constexpr std::string_view Android = "Android";
            static constexpr std::string_view Other = "Other";
        };

        // The rewarded-video placement reported to analytics.
        enum class AdMovieScene : int {
            None = 0,
            Main = 1,
            Run = 2,
            Gacha = 3,
            Continue = 4,
            PowerEmpty = 5,
            CourseSelect = 6,
        };

        enum class RunResult : int {
            None = 0,
            Clear = 1,
            Retired = 2,
            GameOver = 3,
        };

        // One-shot analytics events.
        enum class SendKPIId : int {
            None = 0,
            FirstTutorialStart = 1,
            FirstTutorialEnd = 2,
        };
    };

    // ---------------------------------------------------------------------
    // 5. Tutorial chapters and steps
    // ---------------------------------------------------------------------

    class TutorialOut {
    public:
        // The one-more-gacha ticket given at the end of the main tutorial.
        static constexpr int MAIN_GIFT_ITEM_ID = 802004001;
        static constexpr int MAIN_GIFT_NUM = 3;

        // Tutorial chapters. The names are part of the save format (the
        // tutorial record keys its end flags by them): see ToString below.
        enum class BigStep : int {
            FirstLaunchApp_ = 1,
            FirstRunResult_ = 2,
            FirstGacha_ = 3,
            FirstMaintoVeskRank_ = 4,
            MaintoRun_ = 5,
            ScecondGacha_ = 6,
            ScecondMaintoVeskRank_ = 7,
            MaintoCrystalShop_ = 8,
            MaintoRoom_ = 9,
            RoomtoMakeOver_ = 10,
            Main_ = 11,
            Main2_ = 12,
            UpdateGuidance_ = 13,
            FirstTutorialEnd_ = 14,
            RoomExpansionAppreciationMode_ = 15,
            RoomExpansionEditMode_ = 16,
        };

        // Tutorial steps, each named after its chapter and the step. The
        // tutorial runner picks a chapter's steps by these names.
        enum class SmallStep : int {
            FirstLaunchApp_Start = 1,
            FirstRunResult_Start,
            FirstRunResult_AttentionHeart,
            FirstRunResult_NoteandLifeDirectingWait,
            FirstRunResult_AttentionNotes,
            FirstRunResult_OK,
            FirstGacha_Start,
            FirstGacha_GachaDirectingWait,
            FirstGacha_CrystalandJewalDescription,
            FirstGacha_LightDirectingWait,
            FirstGacha_AttentionCrystalScreenTap,
            FirstGacha_AttentionRoomItemScreenTap,
            FirstGacha_AttentionOneMoreGachaButtonScreenTap,
            FirstGacha_AttentionVideoADViewButtonScreenTap,
            FirstGacha_Next,
            FirstMaintoVeskRank_Start,
            FirstMaintoVeskRank_AttentionRankOneReward,
            FirstMaintoVeskRank_ItemGift,
            FirstMaintoVeskRank_Close,
            MaintoRun_Start,
            MaintoRun_HintCourseScreenTap,
            MaintoRun_NoteGainOnePointFive,
            MaintoRun_GO,
            ScecondGacha_Start,
            ScecondMaintoVeskRank_Start,
            ScecondMaintoVeskRank_RankTwoReward,
            ScecondMaintoVeskRank_Gift,
            ScecondMaintoVeskRank_Close,
            MaintoCrystalShop_Start,
            MaintoCrystalShop_AttentionCrystalScreenTap,
            MaintoCrystalShop_AttentionStarTwoButton,
            MaintoCrystalShop_ModernLowTable,
            MaintoCrystalShop_AttentionUpPreview,
            MaintoCrystalShop_Ok,
            MaintoCrystalShop_Close,
            MaintoCrystalShop_Cancel,
            MaintoRoom_Start,
            RoomtoMakeOver_Start,
            RoomtoMakeOver_FloorView,
            RoomtoMakeOver_Add,
            RoomtoMakeOver_DeskChairSofa,
            RoomtoMakeOver_ModernLowTable,
            RoomtoMakeOver_Place,
            RoomtoMakeOver_AttentionRoomItemScreenTap,
            RoomtoMakeOver_AttentionStorageScreenTap,
            RoomtoMakeOver_OK,
            RoomtoMakeOver_BackWholeView,
            RoomtoMakeOver_BackRoomTop,
            RoomtoMakeOver_AttentionClothChangeScreenTap,
            RoomtoMakeOver_BackMain,
            Main_StartScreenTap,
            Main_AttentionShopIconScreenTap,
            Main_AttentionMallIconScreenTap,
            Main_HintBirthdayScreenTap,
            Main_CheckAgeWait,
            Main2_HintEndScreenTap,
            Main2_HintGiftScreenTap,
            Main2_GiftOneMoreGachaTicketWait,
            Main2_AppReviewWait,
            UpdateGuidance_CraeteDialogWait,
            FirstTutorialEnd_End,
            RoomExpansionAppreciationMode_StartScreenTap,
            RoomExpansionEditMode_StartScreenTap,
            RoomExpansionEditMode_ScreenTap,
        };

        // Values run 1..count with no gaps.
        static constexpr int BIG_STEP_COUNT = 16;
        static constexpr int SMALL_STEP_COUNT = 64;
    };
};

static_assert(static_cast<int>(Const::TutorialOut::BigStep::RoomExpansionEditMode_) ==
              Const::TutorialOut::BIG_STEP_COUNT);
static_assert(static_cast<int>(Const::TutorialOut::SmallStep::RoomExpansionEditMode_ScreenTap) ==
              Const::TutorialOut::SMALL_STEP_COUNT);

// The name of a chapter as written in save data and tutorial tables, e.g.
// "FirstGacha_". A value outside the enumeration gives the empty string.
const char* ToString(Const::TutorialOut::BigStep step);
// The name of a tutorial step, e.g. "FirstGacha_Start". A value outside the
// enumeration gives the empty string.
const char* ToString(Const::TutorialOut::SmallStep step);

// The chapter with exactly this name (case-sensitive); empty when none has it.
std::optional<Const::TutorialOut::BigStep> ParseBigStep(std::string_view name);
// The tutorial step with exactly this name (case-sensitive); empty when none
// has it.
std::optional<Const::TutorialOut::SmallStep> ParseSmallStep(std::string_view name);

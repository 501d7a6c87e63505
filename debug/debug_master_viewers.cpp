/*
 * Turns master tables, save data and service addresses into plain text for debug viewers. The
 * functions ending in Lines return single rows of text, those ending in Texts return one
 * multi-line block per record, and those ending in Status return a short summary with counts.
 * Blocks are built as a list of parts, joined by ViewerRecord and closed with Separator. Text
 * labels are resolved through ViewerLabelText, which gives an empty string when there is nothing
 * to show, so a missing label never stops a listing.
 */
#include "debug/debug_master_viewers.h"

#include <algorithm>

#include "app/trell_application.h"
#include "cloud/connection.h"
#include "core/text_reading.h"
#include "master/purchase_shop_manager.h"
#include "master/trell_database.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/crystal_shop_lineup.h"
#include "ui/mess_database_manager.h"

namespace debugview {
namespace {

std::string ViewerLabelText(const std::string& key)
{
    // An empty key is answered without a lookup. A label that is not in the database also gives an
    // empty string, so callers cannot tell the two cases apart.
    if (key.empty()) {
        return {};
    }
    const QX::ZLMess::MessData* data = QX::ZLMess::MessDatabaseManager::GetData(key);
    return data != nullptr ? data->text : std::string();
}

// Goes from item id to name label to text, and is empty if the label is empty or has no text.
std::string ViewerNameOf(int id) { return ViewerLabelText(RoomUtility::GetItemName(id)); }

// Parts joined by single line breaks; a part that begins with one brings
// its own.
std::string ViewerRecord(const std::vector<std::string>& parts)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The parts "a", "b", "\nc" give a, b and c on three lines with no blank line between
        // them. An empty part still gets its break and shows as a blank line, which is what a
        // label without text leaves in a block. The first part never gets a break added.
        if (i > 0 && (parts[i].empty() || parts[i][0] != '\n')) {
            out += "\n";
        }
        out += parts[i];
    }
    return out;
}

// Works for any row type that has these fields under these names, so renaming one in a single
// table breaks the build here.
template <class Row>
void ViewerCommonFields(const Row& row, std::vector<std::string>& out)
{
    out.push_back("AppVer;" + std::to_string(row.AppVer));
    out.push_back("DataVer;" + std::to_string(row.DataVer));
    out.push_back("ID;" + std::to_string(row.ID));
    out.push_back("Genre;" + std::to_string(row.Genre));
    out.push_back("Category;" + std::to_string(row.Category));
    out.push_back("SubCategory;" + std::to_string(row.SubCategory));
    out.push_back("ItemSubID;" + std::to_string(row.ItemSubID));
    out.push_back("ItemName;" + row.ItemName);
    // The resolved text follows its label as a line of its own. It is pushed even when empty, so
    // the number of common lines is the same for every row.
    out.push_back(ViewerLabelText(row.ItemName));
    out.push_back("Explain1;" + row.Explain1);
    out.push_back(ViewerLabelText(row.Explain1));
    out.push_back("Address;" + row.Address);
}

void ViewerParams(const std::string& p1, const std::string& p2, const std::string& p3, const std::string& p4,
                  std::vector<std::string>& out)
{
    out.push_back("Param1;" + p1);
    out.push_back("Param2;" + p2);
    out.push_back("Param3;" + p3);
    out.push_back("Param4;" + p4);
}

} // namespace

// Begins with its own line break, so ViewerRecord adds none before it.
std::string Separator() { return "\n" + std::string(30, '-'); }

std::vector<std::string> ItemDataLines(int id)
{
    std::vector<std::string> out;
    const char* none = "データ取得できませんでした";
    // The genre tests run in order and the first match decides the table and the fields shown.
    // Each branch writes its heading before the lookup, so an id of a known genre without a row
    // gives two lines: the heading and the message that no data could be fetched. An id that
    // matches none of the genres gives an empty list.
    if (TrellDatabase::CheckGenreFromId(id, 8)) {
        out.push_back("GAME_ITEM:" + std::to_string(id));
        const auto* row = TrellDatabase::GetGameItemData(id);
        if (row == nullptr) {
            out.push_back(none);
            return out;
        }
        ViewerCommonFields(*row, out);
        out.push_back("ConvertNum;" + std::to_string(row->ConvertNum));
        out.push_back("Destination;" + std::to_string(row->Destination));
        out.push_back("Max;" + std::to_string(row->Max));
        out.push_back("GetLocation;" + std::to_string(row->GetLocation));
        out.push_back("Gain;" + std::to_string(row->Gain));
    } else if (TrellDatabase::CheckGenreFromId(id, 1)) {
        out.push_back("ROOM_ITEM:" + std::to_string(id));
        const auto* row = TrellDatabase::GetRoomItemData(id);
        if (row == nullptr) {
            out.push_back(none);
            return out;
        }
        ViewerCommonFields(*row, out);
        out.push_back("ConvertNum;" + std::to_string(row->ConvertNum));
        out.push_back("Colors;" + row->Colors);
        out.push_back("BlockW;" + std::to_string(row->BlockW));
        out.push_back("BlockH;" + std::to_string(row->BlockH));
        out.push_back("VeskActionType;" + std::to_string(row->VeskActionType));
        out.push_back("VeskActionAnimator;" + row->VeskActionAnimator);
        out.push_back("VeskMessage;" + row->VeskMessage);
        out.push_back("VeskVoice;" + row->VeskVoice);
        out.push_back("PreviewScale;" + std::to_string(row->PreviewScale));
        out.push_back("PreviewPositionY;" + std::to_string(row->PreviewPositionY));
        out.push_back("VeskMark;" + std::to_string(row->VeskMark));
        out.push_back("EventID;" + std::to_string(row->EventID));
        out.push_back("Rare;" + std::to_string(row->Rare));
        out.push_back("HasMessageEvent;" + std::to_string(row->HasMessageEvent));
        // The four numbered columns are separate fields, so an array of pointers lets a loop print
        // them without copying the strings. Index 0 prints as VeskEffectEvent1; the array order
        // must follow the field numbers.
        const std::string* effects[] = {&row->VeskEffectEvent1, &row->VeskEffectEvent2, &row->VeskEffectEvent3,
                                        &row->VeskEffectEvent4};
        for (int i = 0; i < 4; ++i) {
            out.push_back("VeskEffectEvent" + std::to_string(i + 1) + ";" + *effects[i]);
        }
        const std::string* sounds[] = {&row->VeskSEEvent1, &row->VeskSEEvent2, &row->VeskSEEvent3, &row->VeskSEEvent4};
        for (int i = 0; i < 4; ++i) {
            out.push_back("VeskSEEvent" + std::to_string(i + 1) + ";" + *sounds[i]);
        }
        // Params come last here, as in the other branches that have them.
        ViewerParams(row->Param1, row->Param2, row->Param3, row->Param4, out);
    } else if (TrellDatabase::CheckGenreFromId(id, 11)) {
        out.push_back("ROOM_ITEM_PIECE:" + std::to_string(id));
        const auto* row = TrellDatabase::GetPieceItemData(id);
        if (row == nullptr) {
            out.push_back(none);
            return out;
        }
        // Piece rows show the common fields only.
        ViewerCommonFields(*row, out);
    } else if (TrellDatabase::CheckGenreFromId(id, 9)) {
        out.push_back("CONSTANT_ITEM:" + std::to_string(id));
        const auto* row = TrellDatabase::GetConstantItemData(id);
        if (row == nullptr) {
            out.push_back(none);
            return out;
        }
        ViewerCommonFields(*row, out);
        out.push_back("ConvertNum;" + std::to_string(row->ConvertNum));
        out.push_back("Destination;" + std::to_string(row->Destination));
        out.push_back("Limit;" + std::to_string(row->Limit));
        out.push_back("GetLocation;" + std::to_string(row->GetLocation));
        ViewerParams(row->Param1, row->Param2, row->Param3, row->Param4, out);
    } else if (TrellDatabase::CheckGenreFromId(id, 6)) {
        out.push_back("CLOTH:" + std::to_string(id));
        const auto* row = TrellDatabase::GetClothItemData(id);
        if (row == nullptr) {
            out.push_back(none);
            return out;
        }
        ViewerCommonFields(*row, out);
        out.push_back("ConvertNum;" + std::to_string(row->ConvertNum));
        ViewerParams(row->Param1, row->Param2, row->Param3, row->Param4, out);
    }
    return out;
}

std::vector<std::string> PieceIntoRoomLines()
{
    std::vector<std::string> out;
    // Lists each piece that no room item answers to. A table that cannot be had is treated as
    // empty and reports zero errors.
    if (const auto* pieces = TrellDatabase::GetPieceItemAllData()) {
        for (const auto& piece : *pieces) {
            if (TrellDatabase::GetRoomItemDataFromPiece(piece.ID) == nullptr) {
                out.push_back(std::to_string(piece.ID));
            }
        }
    }
    // The size is read before this line is added, so the total counts only the pieces: three ids
    // above give the number 3 and four lines in all.
    out.push_back("エラー数:" + std::to_string(out.size()));
    return out;
}

std::vector<std::string> RoomIntoPieceLines()
{
    std::vector<std::string> out;
    int checked = 0;
    if (const auto* rooms = TrellDatabase::GetRoomItemAllData()) {
        for (const auto& room : *rooms) {
            // Only room items of rarity 3 and up are expected to have a piece, so lower ones are
            // neither looked up nor counted as checked.
            if (room.Rare <= 2) {
                continue;
            }
            ++checked;
            // A room item's piece has the same id plus this offset: room item 25 is looked up as
            // piece 1000000025. The sum is an int, so room ids must not exceed 1147483647.
            const int pieceId = room.ID + 1000000000;
            if (TrellDatabase::GetPieceItemData(pieceId) == nullptr) {
                out.push_back(std::to_string(room.ID) + ":" + std::to_string(pieceId));
            }
        }
    }
    // Saved before the summary lines go in, since the first of them would otherwise be counted as
    // an error.
    const size_t errors = out.size();
    out.push_back("チェックレア３以上のルームアイテム数:" + std::to_string(checked));
    out.push_back("エラー数:" + std::to_string(errors));
    return out;
}

std::vector<std::string> ItemNameCharNumLines()
{
    struct CharNumInfo {
        int ID = 0;
        int Num = 0;
        std::string Message;
    };
    std::vector<CharNumInfo> infos;
    // One generic lambda takes the rows of all five tables, whatever their row type, and passes
    // over a table that is null.
    const auto add = [&infos](const auto* rows) {
        if (rows == nullptr) {
            return;
        }
        for (const auto& row : *rows) {
            const std::string name = ViewerNameOf(row.ID);
            // The length is in UTF-16 units, so a character outside the basic plane, such as most
            // emoji, counts as two. An item without a name text gets length 0 and ends up at the
            // bottom.
            infos.push_back({row.ID, QX::Utf16Length(name), name});
        }
    };
    add(TrellDatabase::GetGameItemAllData());
    add(TrellDatabase::GetRoomItemAllData());
    add(TrellDatabase::GetPieceItemAllData());
    add(TrellDatabase::GetClothItemAllData());
    add(TrellDatabase::GetConstantItemAllData());
    // Longest names come first. The stable sort keeps items of equal length in the order they were
    // added: game items, room items, pieces, clothes, constants, each in table order.
    std::stable_sort(infos.begin(), infos.end(),
                     [](const CharNumInfo& a, const CharNumInfo& b) { return a.Num > b.Num; });
    std::vector<std::string> out;
    for (const auto& info : infos) {
        out.push_back(std::to_string(info.Num) + "  " + std::to_string(info.ID) + ":" + info.Message);
    }
    return out;
}

std::string RoomItemListStatus() { return "Num:" + std::to_string(TrellSaveDataManager::GetAllIRoomtems().size()); }

std::vector<std::string> RoomItemListLines()
{
    std::vector<std::string> out;
    for (const auto& [id, item] : TrellSaveDataManager::GetAllIRoomtems()) {
        // The save can hold an id that has no master row. Such an item is still listed, with the
        // saved id, an empty name and a ConvertNum of 0, and without the master fields added
        // below.
        const RoomItemData::Data* row = RoomUtility::GetRoomItemDataEx(id);
        std::string line = "ID:" + std::to_string(row ? row->ID : id) + " " +
            (row ? ViewerLabelText(row->ItemName) : "") + " PieceNum:" + std::to_string(item ? item->GetPiece() : 0) +
            " ConvertNum:" + std::to_string(row ? row->ConvertNum : 0);
        if (row != nullptr) {
            line += " Rare:" + std::to_string(row->Rare) + " Colors:" + row->Colors +
                " Genre:" + std::to_string(row->Genre) + " Category:" + std::to_string(row->Category) +
                " SubCategory:" + std::to_string(row->SubCategory) + " VeskMessage:" + row->VeskMessage +
                " VeskVoice:" + row->VeskVoice + " Address:" + row->Address +
                " VeskMark:" + std::to_string(row->VeskMark);
        }
        // The creation date and colour come from the held item, not from the master row, so they
        // are shown even for an id without a row.
        if (const auto held = TrellSaveDataManager::GetRoomItem(id)) {
            line += " CreateDate:" + held->createTime.ToString() + " Color:" + std::to_string(held->Color());
        }
        out.push_back(line);
    }
    return out;
}

// Counts every sale entry, including those ShopListTexts leaves out for want of a row.
std::string ShopListStatus() { return "Num:" + std::to_string(PurchaseShopManager::OnSaleList().size()); }

std::vector<std::string> ShopListTexts()
{
    std::vector<int> ids;
    for (const auto& sale : PurchaseShopManager::OnSaleList()) {
        ids.push_back(sale.Id);
    }
    // The blocks come out by ascending id rather than in sale order. Ids are not made unique, so
    // an id on sale twice is shown twice.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> out;
    for (const int id : ids) {
        const auto* row = PurchaseShopManager::GetPurchaseShopData(id);
        // A sale entry without a shop row is dropped: with 30, 10 and 20 on sale and no row for
        // 20, the blocks are 10 and 30 while the status still says 3.
        if (row == nullptr) {
            continue;
        }
        // Parts that begin with a line break look the same in the result as those without, since
        // ViewerRecord then adds none. Codes with no known meaning are printed as the bare number
        // with an empty word after it.
        std::vector<std::string> parts{
            "ID:" + std::to_string(row->ID),
            std::string("CanDisplay:") + (TrellSaveDataManager::CheckShopDisplay(row->ID) ? "True" : "False"),
            "\nShopItemName:" + row->ShopItemName,
            "\nAddress:" + row->Address,
            "Limit:" + std::to_string(row->Limit),
            "ShopType:" + std::to_string(row->ShopType) + " " + (row->ShopType == 1 ? "無料" : ""),
            "\nStartTime:" + row->StartTime,
            "\nEndTime:" + row->EndTime,
            "Priority:" + std::to_string(row->Priority),
            "\nHeaderMessage:" + row->HeaderMessage,
            ViewerLabelText(row->HeaderMessage),
            "Size:" + std::to_string(row->Size) + " " +
                (row->Size == 1       ? "大きいボタン"
                     : row->Size == 2 ? "小さいボタン"
                                      : ""),
        };
        // Items and counts are matched by position, so both arrays must list the slots in the same
        // order. All eight slots are printed, unused ones too.
        const int items[] = {row->Item1, row->Item2, row->Item3, row->Item4,
                             row->Item5, row->Item6, row->Item7, row->Item8};
        const int nums[] = {row->Item1Num, row->Item2Num, row->Item3Num, row->Item4Num,
                            row->Item5Num, row->Item6Num, row->Item7Num, row->Item8Num};
        for (int i = 0; i < 8; ++i) {
            parts.push_back("Item" + std::to_string(i + 1) + ":" + std::to_string(items[i]) +
                            " Num:" + std::to_string(nums[i]) + " " + ViewerNameOf(items[i]));
        }
        parts.push_back(Separator());
        out.push_back(ViewerRecord(parts));
    }
    return out;
}

namespace {

// Returns a copy of the rows, and an empty list when there is no table, so callers need no null
// check and may reorder what they get.
std::vector<CrystalShopDataRow> ViewerCrystalRows()
{
    const CrystalShopData* table = CrystalShopManager::GetCrystalShopDataList();
    return table != nullptr ? table->DataList : std::vector<CrystalShopDataRow>();
}

} // namespace

std::string CrystalShopListStatus() { return "Num:" + std::to_string(ViewerCrystalRows().size()); }

std::vector<std::string> CrystalShopListTexts() { return CrystalShopListTexts(ViewerCrystalRows()); }

std::vector<std::string> CrystalShopListTexts(std::vector<CrystalShopDataRow> rows)
{
    // The rows were taken by value, so sorting them leaves the caller's list and the shop table in
    // their own order. Rows that share an ID keep their relative order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CrystalShopDataRow& a, const CrystalShopDataRow& b) { return a.ID < b.ID; });
    std::vector<std::string> out;
    for (const CrystalShopDataRow& row : rows) {
        const char* kind = row.Kind == 1 ? "定番" : row.Kind == 2 ? "オリジナル" : row.Kind == 3 ? "プレミアム" : "";
        // Tab 0 has a word of its own, unlike an unlisted value, which gets an empty one.
        const char* tab = row.Tab == 0 ? "タブ無し"
            : row.Tab == 1             ? "★1"
            : row.Tab == 2             ? "★2"
            : row.Tab == 3             ? "★2部屋デザイン"
                                       : "";
        out.push_back(ViewerRecord({
            "ID:" + std::to_string(row.ID),
            "Crystal:" + std::to_string(row.Crystal),
            "Item:" + std::to_string(row.Item) + " " + ViewerNameOf(row.Item),
            "GetNum:" + std::to_string(row.GetNum),
            "Limit:" + std::to_string(row.Limit),
            "\nStartTime:" + row.StartTime,
            "\nEndTime:" + row.EndTime,
            "Kind:" + std::to_string(row.Kind) + " " + kind,
            "Tab:" + std::to_string(row.Tab) + " " + tab,
            "Priority:" + std::to_string(row.Priority),
            "Lineup:" + std::to_string(row.Lineup),
            Separator(),
        }));
    }
    return out;
}

std::string PlayerLevelStatus()
{
    // The first number is the count of level rows and the second is the maximum rank from the save
    // manager; they come from separate sources and are shown side by side without being compared.
    return "Num:" + std::to_string(TrellDatabase::GetPlayerLevelDataList().size()) +
        " RankMax:" + std::to_string(TrellSaveDataManager::GetRankMax());
}

std::vector<std::string> PlayerLevelTexts()
{
    std::vector<std::string> out;
    // Rows keep the table's order; unlike the shop listings, nothing is sorted here.
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        const char* kind = row.IconKind == 1 ? "小さいアイコン"
            : row.IconKind == 2              ? "大きいアイコン"
            : row.IconKind == 3              ? "大きい枠付きアイコン"
                                             : "";
        out.push_back(ViewerRecord({
            "ID(Rank):" + std::to_string(row.ID),
            "Exp:" + std::to_string(row.Exp),
            "Reward:" + std::to_string(row.Reward) + " " + ViewerNameOf(row.Reward),
            "RewardNum:" + std::to_string(row.RewardNum),
            "IconKind:" + std::to_string(row.IconKind) + " " + kind,
            Separator(),
        }));
    }
    return out;
}

std::vector<std::string> InfoLines()
{
    // The names are written out by hand beside the enum values, so a new URLType appears in the
    // listing only once it is added here. The order of this table is the order shown.
    static constexpr std::pair<Connection::URLType, const char*> kTypes[] = {
        {Connection::URLType::EULA, "EULA"},
        {Connection::URLType::LICENSE, "LICENSE"},
        {Connection::URLType::PRIVACY_POLICY, "PRIVACY_POLICY"},
        {Connection::URLType::HELP, "HELP"},
        {Connection::URLType::NOTICE, "NOTICE"},
        {Connection::URLType::QUESTION_BASE, "QUESTION_BASE"},
        {Connection::URLType::SHOP_LEGAL, "SHOP_LEGAL"},
        {Connection::URLType::OFFICIAL_SITE, "OFFICIAL_SITE"},
        {Connection::URLType::STORE_APPLE, "STORE_APPLE"},
        {Connection::URLType::STORE_GOOGLE, "STORE_GOOGLE"},
        {Connection::URLType::WEBVIEW_INFO, "WEBVIEW_INFO"},
        {Connection::URLType::RANKING, "RANKING"},
        {Connection::URLType::PLAYER_NAME, "PLAYER_NAME"},
    };
    // These lines do not pass through ViewerRecord, so the break at the start of the heading stays
    // in its string.
    std::vector<std::string> out{"BirthDay:" + std::to_string(TrellSaveDataManager::GetBirthday()),
                                 "\n--- URL List ---"};
    for (const auto& [type, name] : kTypes) {
        // Each address takes two entries, its name and then the address itself. With 13 types that
        // makes 26 entries after the first two.
        out.push_back(std::string("# ") + name + ":");
        out.push_back(Connection::GetURL(type));
    }
    // The inquiry address is built by the application rather than looked up by type, so it is
    // added after the loop.
    out.push_back("# お問い合わせURL:");
    out.push_back(TrellApplication::MakeQuestionURL());
    return out;
}

} // namespace debugview

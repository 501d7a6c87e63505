#pragma once
// The shops' settings file ("settings/shop.json"):
//
//   {"ignore_pack_ids": [..], "hidden_pack_ids": [65]}
//
// ignore_pack_ids: packs the line-up files apart from the shop
// (Const::DataPatcher().SHOP_IGNORE_ID); hidden_pack_ids: packs on sale
// that the pack shop never lays out (UIDialogShop::ForeignOnly()). A field
// left out keeps its default (none ignored; pack 65 hidden).
#include <string>

namespace ShopSettings {
// Applies the file at `path`; no file there keeps the defaults. False, with
// `error` naming the file, for a file that cannot be read or is not an
// object of whole-number lists; nothing is applied then.
bool Load(const std::string& path, std::string& error);
} // namespace ShopSettings

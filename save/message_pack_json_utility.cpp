/*
 * Lays out successfully converted JSON text for people to read, and passes a failed conversion
 * through with its error unchanged.
 */
#include "save/message_pack_json_utility.h"

#include <utility>

namespace QX::ZLMessagePack {

Trell::Formatters::JsonResult MessagePackJsonUtility::Readable(Trell::Formatters::JsonResult compact)
{
    if (compact.ok) {
        compact.text = QX::ZLUtil::JsonUtility::ToReadable(compact.text);
    }
    return compact;
}

} // namespace QX::ZLMessagePack

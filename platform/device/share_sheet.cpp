#include "platform/device/share_sheet.h"

#include <utility>

namespace device {
namespace {
std::vector<ShareSheet::Share>& List()
{
    static std::vector<ShareSheet::Share> list;
    return list;
}
} // namespace

void ShareSheet::Open(Share share) { List().push_back(std::move(share)); }
const std::vector<ShareSheet::Share>& ShareSheet::Shared() { return List(); }
void ShareSheet::ResetForTesting() { List().clear(); }

} // namespace device

/*
 * Appends each opened share to one process-wide list; Shared returns a reference to that live
 * list, so later changes show through it.
 */
#include "platform/device/share_sheet.h"

#include <utility>

namespace device {
namespace {
std::vector<ShareSheet::Share>& ShareList()
{
    static std::vector<ShareSheet::Share> list;
    return list;
}
} // namespace

void ShareSheet::Open(Share share) { ShareList().push_back(std::move(share)); }
const std::vector<ShareSheet::Share>& ShareSheet::Shared() { return ShareList(); }
void ShareSheet::ResetForTesting() { ShareList().clear(); }

} // namespace device

/*
 * Maps the engine's platform kind to a coarser type and keeps the answer in a static field.
 */
#include "core/platform_manager.h"

#include "platform/os/device_info.h"

namespace QX::ZLDevice {

PlatformManager::PlatformType PlatformManager::GetPlatformType()
{
    // None doubles as the mark for "not classified yet". Each branch below, the default included,
    // stores another value, so the switch runs once until ResetForTesting.
    if (m_PlatformType != PlatformType::None) {
        return m_PlatformType;
    }
    switch (os::DeviceInfo::Platform()) {
    case os::PlatformKind::OSXEditor:
    case os::PlatformKind::OSXPlayer: m_PlatformType = PlatformType::Mac; break;
    case os::PlatformKind::WindowsEditor: m_PlatformType = PlatformType::OtherEditor; break;
    case os::PlatformKind::IPhonePlayer: m_PlatformType = PlatformType::iPhone; break;
    case os::PlatformKind::Android: m_PlatformType = PlatformType::Android; break;
    case os::PlatformKind::TvOS: m_PlatformType = PlatformType::AppleTV; break;
    default: m_PlatformType = PlatformType::Other; break;
    }
    return m_PlatformType;
}

} // namespace QX::ZLDevice

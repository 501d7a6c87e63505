#pragma once
// Which platform the app runs on, classified once from os::DeviceInfo and
// kept for the app's life.
namespace QX::ZLDevice {

class PlatformManager {
public:
    PlatformManager() = delete;

    enum class PlatformType {
        None = 0,
        iPhone = 1,
        Android = 2,
        AppleTV = 3,
        Mac = 4,
        Other = 5,
        OtherEditor = 6
    };

    // On the first call classifies the platform: the macOS editor and player
    // give Mac, the Windows editor OtherEditor, the iPhone player iPhone,
    // Android Android, the Apple TV player AppleTV, everything else Other
    // (headless runs too). Later calls answer the same.
    static PlatformType GetPlatformType();

    // Forgets the classification (None), so the next call classifies again.
    static void ResetForTesting() { m_PlatformType = PlatformType::None; }

private:
    static inline PlatformType m_PlatformType = PlatformType::None;
};

} // namespace QX::ZLDevice

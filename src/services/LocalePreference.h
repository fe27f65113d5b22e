#pragma once
// The preference with the identifier code of the interface language the user picked: the settings
// popup and the developer console write it, the application core restores it at start.
namespace app {

inline constexpr const char* LocalePreferenceKey = "locale";

}  // namespace app

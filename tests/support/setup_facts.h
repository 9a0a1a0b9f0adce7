// What the setup writes and says, as the tests check it: the install record, the run-time
// library, the program folder and its shortcuts, the sample payload's names and the texts of the
// setup's boxes. Each fact is spelled here once.
#pragma once

#include <string>
#include <vector>

namespace testing_support::facts {

// Where the install's own files lie on a machine with the default Windows directory.
inline constexpr const char* kRecord = "C:\\WINDOWS\\ferravin.ini";
inline constexpr const char* kLibrary = "C:\\WINDOWS\\SYSTEM\\msvbvm50.dll";
inline constexpr const char* kProgramFolder = "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns";
// The payload a TempMachine lays out by default, and the shortcuts an install makes.
inline const std::vector<std::string> kPayload{"FERRAVIN.EXE", "README.TXT", "VORNEDIT.EXE"};
inline const std::vector<std::string> kLinks{
    "Ferravin Vorns.lnk", "Ferravin Vorns Field Editor.lnk", "Ferravin Vorns Read Me.lnk"};

// The boxes and the status text.
inline constexpr const char* kInstalling = "Installing Ferravin Vorns...";
inline constexpr const char* kExists = "Directory already exists, install to this directory ?";
inline constexpr const char* kCreateFailed =
    "Error While Attempting to Create Directories on Destination Drive.";
inline constexpr const char* kCompleted = "Ferravin Vorns Installation Completed.";
inline constexpr const char* kPrompt =
    "This will remove Ferravin Vorns from your system.\n\rProceed ?";
inline constexpr const char* kRemoved = "Ferravin Vorns has been removed.";
inline constexpr const char* kWarning =
    "Some components could not be removed. You will need to remove these manually.";

}  // namespace testing_support::facts

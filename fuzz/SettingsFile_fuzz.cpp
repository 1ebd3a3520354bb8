// A settings file's bytes into the reader, with fresh values to fill.
#include "core/DeletionPassword.h"
#include "core/SettingsFile.h"
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SettingsRecord settings;
    clsInstrument defaults;
    ChgGasTableType chgGas{};
    DeletionPasswordHash password;
    const SettingsTargets targets{settings, defaults, chgGas, password};
    SettingsFile::ReadBytes(FuzzSupport::Bytes(data, size), targets);
    // What was read must write back.
    SettingsFile::Compose(targets, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    return 0;
}

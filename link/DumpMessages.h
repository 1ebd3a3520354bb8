#pragma once

// Catalogue ids of the serial-log lines that the memory dumps (image and listing) write.
namespace DumpMessages
{
inline constexpr int Started = 5569;  // "--- Dump List Download Started. ---" and the date
inline constexpr int Finished = 5570; // "--- Dump List Download Finished. ---", the date and the time taken
} // namespace DumpMessages

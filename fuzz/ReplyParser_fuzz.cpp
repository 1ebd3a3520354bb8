// One reply frame as the reception cuts it out, into the reply parser, with an instrument record
// attached (the rows that store need one).
#include "testsupport/LinkAccessForTests.h"
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"
#include "link/uclTnif.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uclTnif link;
    clsInstrument record;
    LinkAccessForTests::Lend(link, &record);
    // Every EOT ends a frame: several frames in one input carry the dump-list page over from one to
    // the next.
    for (QByteArray frame : FuzzSupport::Bytes(data, size).split('\x04')) {
        frame += '\x04';
        link.ParseReply(frame);
    }
    LinkAccessForTests::Lend(link, nullptr);
    return 0;
}

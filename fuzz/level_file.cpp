// Any bytes as a level file: the reader refuses or reads them, and a level it reads starts under
// both rule sets, deals, settles, takes from the stock and takes that back without a crash, a hang
// or runaway memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Random.h"
#include "model/Board.h"
#include "model/Commands.h"
#include "model/GameContext.h"
#include "model/LevelFile.h"
#include "model/ShuffleRandom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gcLevelData level;
    std::string error;
    if (!gcLevelFile::ReadMemory(data, size, "fuzz.xml", level, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (bool chain : {false, true}) {
        gcGameContext context;
        VCRandom random(7);
        gcShuffleRandom shuffle(1);
        context.random = &random;
        context.shuffleRandom = &shuffle;
        context.chain = chain;
        gcBoard board(&context);
        board.GetAddDeck().SetSlotCount(2);
        if (!board.StartLevel(level)) std::abort();
        context.levelLoaded = true;
        if (!context.Settle()) std::abort();
        for (int i = 0; i < 3; ++i) {
            sgCommand_TakeFromAddDeck take(&board);
            take.Execute();
            context.Settle();
            take.Undo();
            context.Settle();
        }
    }
    return 0;
}

#include "conversions/poke.h"

#include "conversions/peek_himem.h"

namespace rivlet {

void convertPoke(LineContext& context) { translateStatement(context, context.counters.pokeCount); }

}  // namespace rivlet

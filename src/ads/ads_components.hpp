#pragma once

namespace kex {

/// Registers the ads manager, its dialog, the promotion pieces and the simulated ad network.
void registerAdsComponents();

} // namespace kex

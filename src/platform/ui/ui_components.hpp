#pragma once

namespace engine {
/// Adds the interface components (Canvas, RectTransform, CanvasGroup, Text, Image, Button, Toggle,
/// ToggleGroup, Slider, ScrollRect, RectMask2D, EventTrigger) to the component registry (idempotent).
void registerUiComponents();
} // namespace engine

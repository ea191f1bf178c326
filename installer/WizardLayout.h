#pragma once
// The wizard window's measures at 96 DPI, scaled to the screen when used. The
// side panel is a little wider than the classic 146 pixels so that the longest
// step label, "Подготовка к установке", fits on one line.
namespace WizardLayout {
inline constexpr int PanelWidth = 166;
inline constexpr int PageAreaWidth = 345;
inline constexpr int ClientWidth = PanelWidth + PageAreaWidth;
inline constexpr int ClientHeight = 354;
inline constexpr int PageAreaBottom = 306;  // the button strip lies below
}  // namespace WizardLayout

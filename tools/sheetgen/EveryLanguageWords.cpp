/*
 * Fits a word set's four language forms into a text box. LayOutEveryLanguage tries line splits
 * from the most lines to the fewest, takes the first that FittingEm can fit at some em, and stacks
 * that split's lines centred in the box. DrawEveryLanguage paints that layout, and
 * EveryLanguageOneLine joins the forms on one line without any fitting.
 */
#include "sheetgen/EveryLanguageWords.h"

#include <algorithm>
#include <stdexcept>

namespace tools {

namespace {

// Each Chinese form once, and none that reads as the Japanese words.
std::vector<std::string> ChineseForms(const CellWords& words)
{
    // Drops a form equal to the Japanese line or to an earlier Chinese form, so the result holds
    // zero to two forms; simplified is tried first.
    std::vector<std::string> forms;
    for (const std::string* form : {&words.simplified, &words.traditional})
        if (*form != words.japanese && std::find(forms.begin(), forms.end(), *form) == forms.end())
            forms.push_back(*form);
    return forms;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " / ") + part;
    return line;
}

// The largest em up to the given one at which the lines fit the box, or 0.
int32_t FittingEm(const std::vector<std::string>& lines, const TextBox& box, int32_t largest_em)
{
    // Counting down makes the first em that passes both tests the largest; a largest_em below
    // EVERY_LANGUAGE_SMALLEST_EM runs no pass and answers 0.
    for (int32_t em = largest_em; em >= EVERY_LANGUAGE_SMALLEST_EM; --em) {
        if (LinePitch(em) * static_cast<int32_t>(lines.size()) > box.height)
            continue;
        if (std::all_of(lines.begin(), lines.end(),
                        [&](const std::string& line) { return MeasureText(line, em) <= box.width; }))
            return em;
    }
    return 0;
}

} // namespace

EveryLanguageLayout LayOutEveryLanguage(const CellWords& words, const TextBox& box, int32_t largest_em)
{
    if (words.japanese.empty() || words.english.empty() || words.simplified.empty() ||
        words.traditional.empty())
        throw std::logic_error("words without every language's line: \"" + words.english + "\"");
    // Each language on a line of its own reads best; a narrow box takes each Chinese form on its
    // own line too, a low one fewer, longer lines.
    const std::vector<std::string> forms = ChineseForms(words);
    const std::string chinese = Joined(forms);
    const std::string japanese_english = words.japanese + " / " + words.english;
    // With two distinct Chinese forms S and T the choices are {J, E, "S / T"}, {J, E, S, T}, {"J /
    // E", "S / T"} and {"J / E / S / T"}; with none they are {J, E} and {"J / E"}.
    std::vector<std::vector<std::string>> choices{{words.japanese, words.english}};
    if (!forms.empty())
        choices.front().push_back(chinese);
    if (forms.size() == 2)
        choices.push_back({words.japanese, words.english, forms[0], forms[1]});
    choices.push_back(forms.empty() ? std::vector<std::string>{japanese_english}
                                    : std::vector<std::string>{japanese_english, chinese});
    if (!forms.empty())
        choices.push_back({japanese_english + " / " + chinese});
    const std::vector<std::string>* chosen = nullptr;
    int32_t chosen_em = 0;
    // Stops at the first choice that fits at any em, so an earlier choice wins even where a later
    // one with fewer lines would fit a larger em.
    for (const std::vector<std::string>& lines : choices) {
        const int32_t em = FittingEm(lines, box, largest_em);
        if (em > chosen_em) {
            chosen = &lines;
            chosen_em = em;
        }
        if (chosen_em > 0)
            break;
    }
    if (chosen == nullptr)
        throw std::logic_error("words too long for their box in every language: \"" + words.english + "\"");
    EveryLanguageLayout layout;
    layout.em = chosen_em;
    const int32_t pitch = LinePitch(chosen_em);
    // Centres the stack, rounding down: a box at y 100 and 200 high, with three lines of pitch 40,
    // starts at 100 + (200 - 120) / 2 = 140.
    const int32_t top = box.y + (box.height - pitch * static_cast<int32_t>(chosen->size())) / 2;
    for (size_t k = 0; k < chosen->size(); ++k)
        layout.lines.push_back(
            {(*chosen)[k], {box.x, top + pitch * static_cast<int32_t>(k), box.width, pitch}});
    return layout;
}

void DrawEveryLanguage(AkbPicture& picture, const CellWords& words, const TextBox& box, TextStyle style)
{
    const EveryLanguageLayout layout = LayOutEveryLanguage(words, box, style.pixel_height);
    style.pixel_height = layout.em;
    for (const EveryLanguageLine& line : layout.lines)
        DrawText(picture, line.box, line.text, style);
}

std::string EveryLanguageOneLine(const CellWords& words)
{
    std::vector<std::string> parts;
    // The order is Japanese, English, simplified, traditional, skipping empty or repeated forms;
    // the mark leads, and parts are joined by two spaces.
    for (const std::string* part : {&words.japanese, &words.english, &words.simplified, &words.traditional})
        if (!part->empty() && std::find(parts.begin(), parts.end(), *part) == parts.end())
            parts.push_back(*part);
    std::string line = words.mark;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : "  ") + part;
    return line;
}

} // namespace tools

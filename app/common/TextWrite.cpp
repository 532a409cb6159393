/*
 * Writes text into a field letter by letter, like a typewriter. addText queues letters with a
 * colour and size for each, writeStart arms the run, and each writeLoop call then counts a wait,
 * places a letter or counts the closing delay. Lines are measured in a second field with the same
 * settings before the target shows them, and the oldest line drops out when lineMax is passed.
 * textAllWrite runs the same steps without waits. Words must be registered with setColor before
 * the addText call they should colour.
 */
#include "common/TextWrite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <regex>

#include "Main.h"
#include "rt/text/html.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Str.h"

namespace {

constexpr const char* kName = "TextWrite";
// Serves both to read the size out of the frame and to replace it in setFontSize.
const std::regex kSizePattern(R"re(SIZE="(\d+)")re");

// Used to turn seconds into steps: 0.2 s at 24 frames per second is 4.8 and becomes 5.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

std::string utf8(char32_t c) { return rt::text::encodeUtf8(std::u32string(1, c)); }

char32_t firstLetter(const std::string& text) {
    std::u32string s = rt::text::decodeUtf8(text);
    // 0 stands for "no letter", and setMachi and setMachiNoDisp ignore it.
    return s.empty() ? 0 : s.front();
}

void replaceAll(std::u32string& s, std::u32string_view from, char32_t to) {
    // The search goes on behind the character just put in, so a replacement is never searched
    // again.
    for (size_t at = s.find(from); at != std::u32string::npos; at = s.find(from, at + 1)) s.replace(at, from.size(), 1, to);
}

}  // namespace

TextWrite::TextWrite(std::shared_ptr<rt::TextField> field) : targetTextField(std::move(field)) {
    delayMax = roundHalfUp(Main::getInstance()->fps * 0.2);

    // The frame is what the field puts around a single letter of its own format.
    const std::string keep = targetTextField->htmlText();
    // Overwrites the field for the measurement; its former content was saved in keep and comes
    // back below.
    targetTextField->setHtmlText("あ");
    const std::string html = rt::text::toHtml(targetTextField->styledText());
    const std::string plain = Str::trim(targetTextField->text());
    const size_t at = plain.empty() ? std::string::npos : html.find(plain);
    if (at != std::string::npos) {
        // What stands before the letter opens the format and what follows closes it; every later
        // text is set between these two halves.
        tagStart = html.substr(0, at);
        tagEnd = html.substr(at + plain.size());
    } else {
        Log::logWarning(kName, "書式の枠が読めません: " + html);
    }
    std::smatch m;
    if (std::regex_search(tagStart, m, kSizePattern)) {
        defFontSize = std::stoi(m[1].str());
    } else {
        Log::logWarning(kName, "書式にサイズがありません。" + std::to_string(DEFAULT_FONT_SIZE) + " を使います");
        defFontSize = DEFAULT_FONT_SIZE;
    }
    // Lines are broken by this class, so the field must not wrap by itself. It is switched off
    // before the settings are copied, so that the measuring field doesn't wrap either.
    targetTextField->setWordWrap(false);
    targetTextField->setHtmlText(keep);

    const rt::TextField& t = *targetTextField;
    duumyTextField = std::make_shared<rt::TextField>();
    rt::TextField& d = *duumyTextField;
    d.setFieldWidth(t.fieldWidth());
    d.setFieldHeight(t.fieldHeight());
    d.setDefaultTextFormat(t.defaultTextFormat());
    d.setMultiline(t.multiline());
    d.setWordWrap(t.wordWrap());
    d.setBorder(t.border());
    d.setType(t.type());
    d.setAutoSize(t.autoSize());
    d.setAntiAliasType(t.antiAliasType());
    d.setEmbedFonts(t.embedFonts());

    // How many lines of "あ" fit in the field's height.
    lineMax = 1;
    std::string probe = "あ";
    while (true) {
        // Ends the count for a field whose text height never passes its own height.
        if (lineMax >= LINE_COUNT_LIMIT) {
            Log::logWarning(kName, "行数の計測を " + std::to_string(LINE_COUNT_LIMIT) + " 行で打ち切りました");
            break;
        }
        probe += "<br>あ";
        d.setHtmlText(tagStart + probe + tagEnd);
        // The probe is one line longer than lineMax here: if four lines are too high, lineMax
        // stays 3. A field lower than two lines still gets 1.
        if (d.textHeight() > t.fieldHeight()) break;
        ++lineMax;
    }
    d.setText("");
}

void TextWrite::trace(const std::string& text) const {
    if (USE_TRACE_FLG) Log::logInfo(kName, text);
}

void TextWrite::clearText() {
    if (targetTextField) targetTextField->setText("");
    if (duumyTextField) duumyTextField->setText("");
    // Only the queue and the run are reset; registered words, letter waits and pauseFlg stay for
    // the next text.
    mojiCnt = kaiCnt = lineNum = startFlg = delayFlg = delayCnt = 0;
    retArray.clear();
    lineArray.clear();
    colorMojiArray.clear();
    sizeMojiArray.clear();
    displayStr.clear();
}

void TextWrite::setFontSize(int size) {
    if (size == now_size) return;
    now_size = size;
    // The frame surrounds the whole text, so the next redraw gives the new size to letters already
    // written too, apart from words with a size of their own.
    tagStart = std::regex_replace(tagStart, kSizePattern, "SIZE=\"" + std::to_string(size) + "\"");
}

void TextWrite::setColor(const std::string& word, const std::string& color, int size) {
    std::u32string letters = rt::text::decodeUtf8(word);
    // addText reads the first letter of each word, so an empty one must not get in. A word
    // registered twice keeps its first colour and size.
    if (letters.empty()) return;
    for (const Word& w : words)
        if (w.letters == letters) return;
    words.push_back({std::move(letters), color, size});
}

void TextWrite::addText(const std::string& text, bool joinLine) {
    std::u32string s = rt::text::decodeUtf8(text);
    // The pair goes first; otherwise one CR LF would turn into two breaks and leave a blank line.
    replaceAll(s, U"\r\n", BREAK_MARK);
    replaceAll(s, U"\n", BREAK_MARK);
    replaceAll(s, U"\r", BREAK_MARK);
    // Nothing is put in front of the very first text, which would have no line to part from.
    if (joinLine && !retArray.empty()) s.insert(s.begin(), BREAK_MARK);

    const size_t n = s.size();
    std::vector<std::string> colors(n);
    std::vector<int> sizes(n, 0);
    // Only the letters of this call are searched; invisible letters inside a word
    // widen its span and keep no colour.
    for (const Word& w : words) {
        const std::u32string& l = w.letters;
        for (size_t i = 0; i < n; ++i) {
            if (s[i] != l[0] || i + l.size() > n) continue;
            size_t j = i + 1, k = 1;
            bool match = true;
            while (k < l.size()) {
                if (j >= n) {
                    match = false;
                    break;
                }
                if (isInvisible(s[j])) {
                    // Steps over the letter in the text but not in the word, so a pause letter in
                    // the middle doesn't spoil the match.
                    ++j;
                    continue;
                }
                if (s[j] != l[k]) {
                    match = false;
                    break;
                }
                ++j;
                ++k;
            }
            if (!match) continue;
            for (size_t t = i; t < j; ++t) {
                if (isInvisible(s[t])) continue;
                // Words are applied in the order they were registered, so where two overlap the
                // later one wins.
                colors[t] = w.color;
                sizes[t] = w.size;
            }
        }
    }
    retArray += s;
    // The three arrays must grow by the same count, as letterHtml reads them with one index.
    colorMojiArray.insert(colorMojiArray.end(), colors.begin(), colors.end());
    sizeMojiArray.insert(sizeMojiArray.end(), sizes.begin(), sizes.end());
}

void TextWrite::writeStart() {
    // During a run the call changes nothing; letters added meanwhile are simply reached in turn.
    if (startFlg == 1) return;
    machiMax = defMachi;
    machiCnt = machiMax;  // the first letter comes at the first step
    startFlg = 1;
    trace("writeStart: " + std::to_string(retArray.size() - size_t(mojiCnt)) + " letters queued");
}

void TextWrite::setMachi(const std::string& letter, int steps) {
    // The steps come on top of the normal wait: 5 with a defMachi of 2 makes 7. Zero or less
    // stands for the normal wait alone.
    if (char32_t c = firstLetter(letter)) machiArray[c] = steps <= 0 ? NO_EXTRA_WAIT : steps;
}

void TextWrite::setMachiNoDisp(const std::string& letter, int steps) {
    // Letters in this table are taken from the queue without being shown; just their wait takes
    // effect.
    if (char32_t c = firstLetter(letter)) machiDummyArray[c] = steps <= 0 ? NO_EXTRA_WAIT : steps;
}

void TextWrite::setOwariMachi(double seconds) { delayMax = roundHalfUp(Main::getInstance()->fps * seconds); }

int TextWrite::waitAfter(int extra) const {
    if (extra == NO_EXTRA_WAIT) return defMachi;
    // Added as long long and then capped, because a huge extra wait would overflow an int.
    return int(std::min<long long>(INT_MAX, (long long)extra + defMachi));
}

void TextWrite::textAllWrite() {
    if (startFlg != 1 || delayFlg == 1 || pauseFlg == 1) return;
    allWriteFlg = 1;
    allWriteStr.clear();
    int r;
    do {
        // The loop ends when the queue is empty and step turns to the closing delay, which later
        // writeLoop calls still have to count off.
        r = writeLoop();
    } while (r == PROCESS_OUTPUTTING);
    allWriteFlg = 0;
    // If no step redrew anything, the field keeps what it shows.
    if (!allWriteStr.empty() && targetTextField) targetTextField->setHtmlText(allWriteStr);
}

int TextWrite::writeLoop() {
    // A repeated step consumes a letter (an invisible one) or moves the letter to an
    // empty line, where it is always placed, so the repetition ends.
    while (true) {
        bool again = false;
        const int r = step(again);
        if (!again) return r;
    }
}

int TextWrite::step(bool& again) {
    // A pause returns before any counter moves, so the run goes on later exactly where it stood.
    if (pauseFlg == 1 || startFlg != 1) return PROCESS_NOT_STARTED;
    if (delayFlg == 1) {
        if (++delayCnt >= delayMax) {
            startFlg = delayFlg = 0;
            trace("end");
            return PROCESS_OUTPUT_END;
        }
        return PROCESS_WAIT_AFTER_OUTPUT;
    }
    if (size_t(mojiCnt) >= retArray.size()) {
        // The call that finds the queue empty only opens the closing delay; counting starts with
        // the next one.
        delayFlg = 1;
        return PROCESS_WAIT_AFTER_OUTPUT;
    }
    // Everything at once passes over the waits.
    if (allWriteFlg != 1 && ++machiCnt < machiMax) return PROCESS_OUTPUTTING;
    // With machiMax 3, two calls just count and the third arrives here; 0 or 1 lets every call
    // through.
    machiCnt = 0;

    const char32_t c = retArray[size_t(mojiCnt)];
    if (c == BREAK_MARK) {
        // A break only sets kaiCnt to 0, and the next letter then opens its line. In "a", break,
        // break, "b" the first break opens the blank line and "b" its own, which makes three
        // lines.
        machiMax = kaiMachiCnt;
        // A second break right after this one leaves a blank line.
        if (size_t(mojiCnt) + 1 < retArray.size() && retArray[size_t(mojiCnt) + 1] == BREAK_MARK) openLine();
        redraw();
        ++mojiCnt;
        kaiCnt = 0;
        return PROCESS_OUTPUTTING;
    }
    if (auto it = machiDummyArray.find(c); it != machiDummyArray.end()) {
        // machiCnt is already 0, so the repeated step starts on this wait at once; with a wait of
        // 1 or less the next letter appears in the same call.
        machiMax = waitAfter(it->second);
        ++mojiCnt;
        again = true;
        return PROCESS_OUTPUTTING;
    }

    const bool emptyLine = kaiCnt == 0;
    if (emptyLine) {
        openLine();
        duumyTextField->setText("");
    }
    const std::string piece = letterHtml(size_t(mojiCnt));
    // Taken after openLine, which adds and erases entries and would leave an earlier reference
    // dangling.
    std::string& line = lineArray.back();
    // The line is measured with the new letter before it is added, so a letter that doesn't fit
    // leaves the finished line untouched.
    duumyTextField->setHtmlText(tagStart + line + piece + tagEnd);
    if (duumyTextField->textWidth() > targetTextField->fieldWidth() - 3) {
        if (!emptyLine) {
            kaiCnt = 0;  // the letter goes to a new line
            again = true;
            return PROCESS_OUTPUTTING;
        }
        // Wider than the field on its own: no line can take it, so it stands alone.
        Log::logWarning(kName, "文字が欄の幅に収まりません: " + utf8(c));
    }
    // Reached also by a letter too wide for an empty line; turning it away again would repeat the
    // step without end.
    line += piece;
    redraw();
    auto w = machiArray.find(c);
    machiMax = w == machiArray.end() ? defMachi : waitAfter(w->second);
    ++kaiCnt;
    ++mojiCnt;
    return PROCESS_OUTPUTTING;
}

void TextWrite::openLine() {
    lineArray.emplace_back();
    // With lineMax 3 the fourth line sets lineNum back to 3 and removes the top one, so the text
    // scrolls up.
    if (++lineNum > lineMax) {
        lineNum = lineMax;
        lineArray.erase(lineArray.begin());
    }
}

void TextWrite::redraw() {
    displayStr.clear();
    for (size_t i = 0; i < lineArray.size(); ++i) {
        if (i > 0) displayStr += "<br>";
        displayStr += lineArray[i];
    }
    const std::string html = tagStart + displayStr + tagEnd;
    // While everything is written at once, just the last state is kept, and textAllWrite sets the
    // field a single time.
    if (allWriteFlg == 1) allWriteStr = html;
    else targetTextField->setHtmlText(html);
}

std::string TextWrite::letterHtml(size_t index) const {
    // Escaped so that a "<" or "&" in the text shows as a letter and isn't read as markup.
    const std::string letter = rt::text::escapeHtml(utf8(retArray[index]));
    const std::string& color = colorMojiArray[index];
    if (color.empty()) return letter;
    std::string tag = "<FONT COLOR=\"" + rt::text::escapeHtml(color) + "\"";
    // A size of 0 leaves the letter at the size of the frame.
    if (sizeMojiArray[index] > 0) tag += " SIZE=\"" + std::to_string(sizeMojiArray[index]) + "\"";
    return tag + ">" + letter + "</FONT>";
}

// Stops the run but keeps the queue and the position, so a later writeStart continues with the
// next letter.
void TextWrite::mati_kesi() { startFlg = delayFlg = 0; }

void TextWrite::_remove() {
    // Comes first because it empties the target's text, which needs the field still held.
    clearText();
    machiArray.clear();
    machiDummyArray.clear();
    words.clear();
    targetTextField.reset();
    duumyTextField.reset();
}

std::string TextWrite::getLastChar() const {
    if (startFlg != 1 || delayFlg == 1) return "";
    // The result is the letter the next step will place: machiCnt is then one short of machiMax,
    // or equal to it right after writeStart. During a longer wait the result is empty, and so it
    // is for a line break.
    if (machiCnt != machiMax - 1 && machiCnt != machiMax) return "";
    if (size_t(mojiCnt) >= retArray.size()) return "";
    const char32_t c = retArray[size_t(mojiCnt)];
    return c == BREAK_MARK ? "" : utf8(c);
}

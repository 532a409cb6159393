/*
 * Composes the Japanese error messages from fixed lines and the codes, times and byte counts
 * passed in. The functions keep no state and only return text; the choice of message and its
 * display are left to the caller. The two load-failure messages share one block of steps, and byte
 * counts pass through numberFormat.
 */
#include "system/SaveData/SaveErrorTexts.h"

namespace {

// Puts a break between entries only, none before the first or after the last. An empty entry
// therefore still yields a line: {"", "", "x"} becomes two breaks followed by x.
std::string joinLines(std::initializer_list<std::string> lines) {
    std::string out;
    bool first = true;
    for (const auto& l : lines) {
        if (!first) out += '\n';
        out += l;
        first = false;
    }
    return out;
}

}  // namespace

std::string SaveErrorTexts::numberFormat(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left form whole groups of three. For 1234567 that is at
        // i = 1 (six left) and i = 4 (three left), giving 1,234,567. Testing i first keeps 123456
        // from starting with a comma.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

const char* SaveErrorTexts::restoreButtonLabel() { return "バックアップデータを使う"; }

std::string SaveErrorTexts::freeSpaceMessage(uint64_t freeBytes) {
    return joinLines({"空き容量が不足しています。", "50MB 以上の空き容量が必要です",
                      "残容量：" + numberFormat(freeBytes) + " byte"});
}

std::string SaveErrorTexts::masterMissingMessage() { return "マスターデータが存在しません"; }

namespace {
// The callers put a break before each entry, so the empty ones become blank lines.
const char* kStep1To2[] = {"下記の手順を実施して下さい。",
                           "",
                           " 【手順その１】",
                           "アプリを再起動してください。",
                           "",
                           " 【手順その２】",
                           "アプリを再起動してもこのエラーが発生する場合は、",
                           "端末の電源を再起動し、アプリを起動してください。"};
}  // namespace

std::string SaveErrorTexts::masterLoadMessage(int code) {
    std::string out = "\n エラーコード：" + std::to_string(code) + "\u3000マスターデータの読み込みに失敗しました。";
    for (const char* l : kStep1To2) out += std::string("\n") + l;
    return out + "\n";
}

std::string SaveErrorTexts::saveLoadMessage(int code, const std::string& backupTime) {
    std::string out = "\n エラーコード：" + std::to_string(code) + "\u3000\tセーブデータの読み込みに失敗しました。";
    for (const char* l : kStep1To2) out += std::string("\n") + l;
    // The text so far ends without a break. The first empty entry ends that line and the second
    // leaves one blank line before the third step.
    out += joinLines({"", "", " 【手順その3】", "端末を再起動してもこのエラーが発生する場合は、",
                      "バックアップデータを使用します。", "バックアップデータを使用するボタンを押してください。"});
    // Without a backup file there is no time to name.
    out += backupTime.empty() ? "\nバックアップデータがありません。"
                              : "\nバックアップは  【" + backupTime + "】 までのデータになります。以降のデータは消失します。";
    out += joinLines({"", "", "※ボタンを押した後は、", "画面が切り替わるまでしばらくお待ちください。"});
    return out;
}

std::string SaveErrorTexts::restoreDoneMessage() {
    return joinLines({"バックアップデータからの復旧に成功しました。", "アプリを再起動してください。"});
}

std::string SaveErrorTexts::restoreFailedMessage() { return "バックアップデータから復旧できませんでした。"; }

std::string SaveErrorTexts::writeFailedMessage(uint64_t freeBytes) {
    return joinLines({"データの書き込みに失敗しました。", "ストレージの空き容量が不足している可能性があります。",
                      "残容量：" + numberFormat(freeBytes) + " byte"});
}

std::string SaveErrorTexts::inUseMessage() {
    return joinLines({"セーブデータはほかのアプリが使用しています。", "起動しているほかのアプリを終了してから、",
                      "もう一度起動してください。"});
}

std::string SaveErrorTexts::statementErrorMessage(int errorNumber, const std::string& message, const std::string& fullText) {
    return joinLines({"SQLエラー", "-------------------", "", std::to_string(errorNumber), message, fullText});
}

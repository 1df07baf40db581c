/*
 * Turns the reason strings the file readers give into sentences for the player and sorts those
 * reasons into three failure kinds. DescribeFailure and ClassifyFailure both strip a leading
 * "cannot open file: " and then try the malformed-XML form, the fixed reasons in kSentences,
 * system error texts matched against strerror, and the package reader's reasons. Malformed XML is
 * rebuilt from the parser's description and byte offset, and the Russian wording is found by
 * matching that description against every pugixml parse status. An unknown reason becomes the
 * reader's own text in English and an empty string in Russian.
 */
#include "core/FailureText.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>

namespace {

// One known reason with its two translations; an entry that leaves out kind counts as UNREADABLE.
struct Sentence {
    std::string_view reason;
    const char* english;
    const char* russian;
    VE_FAILURE_KIND kind = VE_FAILURE_KIND::UNREADABLE;
};

// Matched by exact equality and in table order, so the first equal entry wins; the kind field
// matters only to ClassifyFailure.
constexpr Sentence kSentences[] = {
    {kMissingReason, "There is no such file.", "Такого файла нет.", VE_FAILURE_KIND::MISSING_OR_MALFORMED},
    {kFolderReason, "It is a folder, not a file.", "Это папка, а не файл."},
    {"not a regular file", "It is not a regular file (it is a pipe, a device or a socket).",
     "Это не обычный файл (а канал, устройство или сокет)."},
    {"file too large", "The file is too large.", "Файл слишком большой."},
    {"read failed", "Reading the file failed.", "Файл не удалось дочитать."},
    {"bad compressed data", "Its compressed data is damaged.", "Его сжатые данные повреждены."},
    {"package missing", "The package that holds it is missing.", "Пакета, в котором он лежит, нет.",
     VE_FAILURE_KIND::MISSING_OR_MALFORMED},
    {"no file name", "It has no file name.", "У него нет имени файла."},
    {"package is not a readable zip", "The package that holds it is not a readable zip archive.",
     "Пакет, в котором он лежит, не читается как zip-архив."},
    {"it is held as another kind of resource", "It is already in use as another kind of resource.",
     "Он уже используется как ресурс другого вида.", VE_FAILURE_KIND::REFUSED},
    {kContentReason, "Its content is damaged or not in the form expected.",
     "Его содержимое повреждено или имеет не тот вид.", VE_FAILURE_KIND::REFUSED},
    {"its \"pack\" element lacks a name or a size of two positive numbers",
     "Its \"pack\" element lacks a name or a size of two positive numbers.",
     "В его элементе \"pack\" нет имени или размера из двух положительных чисел.", VE_FAILURE_KIND::REFUSED},
    {"it cannot be read", "It cannot be read.", "Его не удаётся прочитать."},
    {"wrong archive password", "The archive password does not fit.", "Пароль архива не подходит."},
    {"CRC mismatch", "Its data in the package is damaged (the checksum does not match).",
     "Его данные в пакете повреждены (контрольная сумма не совпадает)."},
};

// The package reader's reasons for an entry it cannot give.
constexpr std::string_view kZipReasons[] = {
    "archive not open",
    "entry not found in archive",
    "cannot read entry header",
    "entry too large",
    "unsupported compression method",
    "entry is encrypted and no password is set",
    "cannot open entry",
    "cannot read entry",
    "encrypted entry shorter than its header",
    "stored entry size does not match",
    "cannot start inflation",
};

// Exact match only; such reasons get a general sentence about the package entry, and the English
// one keeps the raw reason in parentheses.
bool IsZipReason(std::string_view reason) {
    for (std::string_view r : kZipReasons)
        if (reason == r) return true;
    return false;
}

// System errors a file read meets, by number.
struct SystemSentence {
    int code;
    const char* english;
    const char* russian;
};

// Compared against std::strerror text, so a match depends on the C library's wording; codes that
// share a wording, such as EACCES and EPERM, give the same sentence.
constexpr SystemSentence kSystemSentences[] = {
    {ENOENT, "There is no such file.", "Такого файла нет."},
    {EACCES, "Permission to read it is denied.", "Нет прав на его чтение."},
    {EPERM, "Permission to read it is denied.", "Нет прав на его чтение."},
    {EISDIR, "It is a folder, not a file.", "Это папка, а не файл."},
    {ENOTDIR, "A part of its path is not a folder.", "Часть его пути — не папка."},
    {ELOOP, "Its path has too many symbolic links.", "В его пути слишком много символических ссылок."},
    {ENAMETOOLONG, "Its name is too long.", "Его имя слишком длинное."},
    {EIO, "An input/output error occurred.", "Произошла ошибка ввода-вывода."},
    {EMFILE, "Too many files are open.", "Открыто слишком много файлов."},
    {ENFILE, "Too many files are open.", "Открыто слишком много файлов."},
    {ENOMEM, "There is not enough memory.", "Не хватает памяти."},
    {ENXIO, "The device behind it is not there.", "Устройства за ним нет."},
    {EOVERFLOW, "The file is too large.", "Файл слишком большой."},
};

// Calls strerror for each entry and returns the first whose text equals the reason, or null.
const SystemSentence* FindSystemError(std::string_view text) {
    for (const SystemSentence& s : kSystemSentences)
        if (text == std::strerror(s.code)) return &s;
    return nullptr;
}

// What pugixml says of each parse status, in Russian.
constexpr const char* kParseStatusRussian[] = {
    "ошибок нет",
    "файл не найден",
    "ошибка чтения",
    "не хватает памяти",
    "внутренняя ошибка разбора",
    "вид тега не распознаётся",
    "ошибка в объявлении документа или инструкции обработки",
    "ошибка в комментарии",
    "ошибка в разделе CDATA",
    "ошибка в объявлении типа документа",
    "ошибка в тексте",
    "ошибка в открывающем теге",
    "ошибка в атрибуте",
    "ошибка в закрывающем теге",
    "открывающий и закрывающий теги не совпадают",
    "узел нельзя добавить в это место",
    "в документе нет корневого элемента",
};

// Lower-cases only the first character, and only when it is an ASCII capital, so a capitalised
// description reads as a clause after the colon.
std::string Lowered(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

// "malformed XML: <pugixml's description> at byte offset <n>".
constexpr std::string_view kMalformed = "malformed XML: ";
constexpr std::string_view kAtOffset = " at byte offset ";

std::string DescribeMalformed(std::string_view detail, bool russian) {
    std::string_view what = detail;
    std::string_view offset;
    // rfind takes the last occurrence. Example: "X at byte offset 17" splits into "X" and "17" and
    // gives "Its XML has a syntax error at byte 17: x." Without the phrase, the whole detail is
    // the description and no byte is named.
    if (const size_t at = detail.rfind(kAtOffset); at != std::string_view::npos) {
        what = detail.substr(0, at);
        offset = detail.substr(at + kAtOffset.size());
    }
    if (!russian)
        return "Its XML has a syntax error" + (offset.empty() ? std::string() : " at byte " + std::string(offset)) +
               ": " + Lowered(std::string(what)) + ".";
    std::string problem;
    // Indexes kParseStatusRussian by status value, so that table must follow the order of
    // pugi::xml_parse_status; every status is checked and the last match wins.
    for (int status = 0; status < int(std::size(kParseStatusRussian)); ++status) {
        pugi::xml_parse_result result;
        result.status = static_cast<pugi::xml_parse_status>(status);
        if (what == result.description()) problem = kParseStatusRussian[status];
    }
    // A description that matches no status gets a general parse-error wording.
    if (problem.empty()) problem = "ошибка разбора";
    return "Ошибка синтаксиса XML" + (offset.empty() ? std::string() : " на байте " + std::string(offset)) + ": " +
           problem + ".";
}

}  // namespace

std::string DescribeFailure(std::string_view reason, std::string_view language) {
    const bool russian = language == "ru";
    constexpr std::string_view kOpenPrefix = "cannot open file: ";
    // The open prefix adds only context; removing it lets the same tables serve both forms of a
    // reason.
    if (reason.substr(0, kOpenPrefix.size()) == kOpenPrefix) reason.remove_prefix(kOpenPrefix.size());
    if (reason.substr(0, kMalformed.size()) == kMalformed)
        return DescribeMalformed(reason.substr(kMalformed.size()), russian);
    for (const Sentence& s : kSentences)
        if (reason == s.reason) return russian ? s.russian : s.english;
    if (const SystemSentence* s = FindSystemError(reason)) return russian ? s->russian : s->english;
    if (IsZipReason(reason))
        return russian ? "Его запись в пакете не читается."
                       : "Its entry in the package cannot be read (" + std::string(reason) + ").";
    // An unknown reason has no Russian text, so it is left out rather than shown in English.
    if (russian) return {};
    std::string text(reason);
    if (text.empty()) return "It cannot be read.";
    // Example: "disk quota exceeded" becomes "Disk quota exceeded."
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    if (text.back() != '.') text += '.';
    return text;
}

VE_FAILURE_KIND ClassifyFailure(std::string_view reason) {
    constexpr std::string_view kOpenPrefix = "cannot open file: ";
    const bool opening = reason.substr(0, kOpenPrefix.size()) == kOpenPrefix;
    if (opening) reason.remove_prefix(kOpenPrefix.size());
    // Missing files and broken XML share one kind; an empty reason also lands here, and the ENOENT
    // text is checked before the tables.
    if (reason.empty() || reason.substr(0, kMalformed.size()) == kMalformed || reason == std::strerror(ENOENT))
        return VE_FAILURE_KIND::MISSING_OR_MALFORMED;
    for (const Sentence& s : kSentences)
        if (reason == s.reason) return s.kind;
    // A reason in no table counts as unreadable when it came with the open prefix, is a system
    // error or is a package reason, and as refused otherwise. Example: "cannot open file: xyz"
    // gives UNREADABLE, while a bare "xyz" gives REFUSED.
    return opening || FindSystemError(reason) || IsZipReason(reason) ? VE_FAILURE_KIND::UNREADABLE
                                                                     : VE_FAILURE_KIND::REFUSED;
}

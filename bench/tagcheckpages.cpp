// Runs the tag check over page files and prints what it reports, one line a problem, for comparing
// with another HTML reader (bench/tagcheck-vs-html5lib.py does): file, line, column, finding, tag
// and message, separated by tabs. Each file is read as Open reads it: its encoding detected from its
// bytes, at any size.
#include "markup/tagcheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const char *findingName(TagCheck::Finding finding)
{
    switch (finding) {
    case TagCheck::Finding::NoCharset:
        return "no-charset";
    case TagCheck::Finding::StrayEndTag:
        return "stray-end-tag";
    case TagCheck::Finding::WrongOrder:
        return "wrong-order";
    case TagCheck::Finding::LeftOpen:
        return "left-open";
    case TagCheck::Finding::SlashIgnored:
        return "slash-ignored";
    case TagCheck::Finding::ParagraphEnded:
        return "paragraph-ended";
    case TagCheck::Finding::LinkInLink:
        return "link-in-link";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        err << "usage: corvane_tagcheck_pages FILE...\n";
        return 2;
    }
    int failed = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << path << ": " << file.errorString() << '\n';
            ++failed;
            continue;
        }
        const QByteArray bytes = file.readAll();
        const Encoding encoding = Encoding::detect(bytes);
        for (const TagCheck::Problem &problem : TagCheck::check(encoding.decode(bytes), encoding)) {
            out << path << '\t' << problem.line << '\t' << problem.column << '\t'
                << findingName(problem.finding) << '\t' << problem.tag << '\t' << problem.message() << '\n';
        }
    }
    return failed ? 1 : 0;
}

#pragma once

#include "platform/share_sheet.h"

#include <QElapsedTimer>
#include <QList>

// Records every share request and answers it at once with `answer`
// (empty = shown), or keeps the callback when `answerLater` is set.
class RecordingShareSheet : public ordalis::ShareSheet
{
public:
    struct Call
    {
        QUrl uri;
        QStringList files;
        QRectF anchor;
        qint64 atMs = -1; // since `clock` started
    };

    QList<Call> calls;
    QSizeF size{445, 792};
    QString answer;
    bool answerLater = false;
    Done pending;
    QElapsedTimer clock;

    RecordingShareSheet() { clock.start(); }

    void shareUri(const QUrl &uri, const QRectF &anchor, Done done) override
    {
        calls.append({uri, {}, anchor, clock.elapsed()});
        finish(std::move(done));
    }
    void shareFiles(const QStringList &paths, const QRectF &anchor, Done done) override
    {
        calls.append({{}, paths, anchor, clock.elapsed()});
        finish(std::move(done));
    }
    QSizeF windowLogicalSize() const override { return size; }

private:
    void finish(Done done)
    {
        if (answerLater)
            pending = std::move(done);
        else if (done)
            done(answer);
    }
};

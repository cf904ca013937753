#pragma once
// Answers a route hands out in turn, the last one again once the script is
// used up; changeable while the client runs (the handler runs on the
// server thread).

#include "FakeHttpMessage.h"

#include <QList>
#include <QMutex>

#include <memory>

class ScriptedAnswers
{
public:
    explicit ScriptedAnswers(QList<FakeResponse> answers = {})
        : m_answers(std::move(answers))
    {
    }

    void set(QList<FakeResponse> answers)
    {
        QMutexLocker lock(&m_mutex);
        m_answers = std::move(answers);
    }

    FakeResponse next()
    {
        QMutexLocker lock(&m_mutex);
        if (m_answers.isEmpty())
            return FakeResponse::json(404, "{}");
        return m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first();
    }

    static FakeHandler handler(const std::shared_ptr<ScriptedAnswers> &script)
    {
        return [script](const FakeRequest &) { return script->next(); };
    }

private:
    QMutex m_mutex;
    QList<FakeResponse> m_answers;
};

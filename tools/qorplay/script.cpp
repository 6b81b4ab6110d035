/*
 * Copies the pieces of a parsed script into the Program's pools, so that statements can refer to
 * them by span and pointer for the Program's life.
 */
#include "script.h"

namespace qorplay {

const StatementDetails Statement::kNoDetails;

Expr Program::KeepExpr(std::span<const ExprOp> ops) {
    const std::span<ExprOp> kept = ops_.Keep(ops);
    // The copied operations still point at the caller's names until each is replaced by a kept
    // one.
    for (ExprOp& op : kept)
        if (!op.name.empty()) op.name = KeepText(op.name);
    return Expr{kept};
}

std::string_view Program::KeepText(std::string_view text) {
    std::string terminated(text);
    // The zero is stored but not counted in the view: "abc" takes four characters and returns size
    // 3.
    terminated.push_back('\0');
    return {chars_.Keep(terminated).data(), text.size()};
}

Statement Program::Keep(const StatementDraft& draft) {
    Statement st;
    st.line = draft.line;
    st.textBegin = draft.textBegin;
    st.textSize = draft.textSize;
    st.op = draft.op;
    st.layout = draft.layout;
    st.args = args_.Keep(draft.args);
    const StatementDetails& d = draft.details;
    // These two carry an event, so they get details of their own even with every other field
    // empty; a plain statement keeps sharing kNoDetails.
    const bool waits = draft.op == Op::WaitEvent || draft.op == Op::On;
    if (waits || !d.name.empty() || d.source || !draft.outs.empty() || !draft.words.empty()) {
        StatementDetails details = d;
        details.outs = names_.Keep(draft.outs);
        details.words = exprs_.Keep(draft.words);
        st.details = &details_.KeepOne(details);
    }
    return st;
}

}  // namespace qorplay

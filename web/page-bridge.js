// The cash-out page's side of its frame: it speaks to the game only through postMessage to the
// window that holds the frame, with the secret that window gave this load in the address's
// fragment. The page's calls of the host function become messages; the host's scripts come back
// as "eval" messages whose value (awaited when it is a promise) is answered as JSON.
(function () {
    "use strict";
    const fragment = new URLSearchParams(location.hash.slice(1));
    const token = fragment.get("token") || "";
    const binding = fragment.get("host") || "WebViewCallLumo";
    const host = window.parent;
    if (!token || host === window) {
        return;
    }
    const post = data => host.postMessage(Object.assign({stockroom: true, token: token}, data), "*");
    window[binding] = text => post({kind: "message", text: String(text)});
    window.addEventListener("message", event => {
        const data = event.data;
        if (event.source !== host || !data || data.token !== token || data.kind !== "eval" ||
            typeof data.script !== "string" || !Number.isInteger(data.id)) {
            return;
        }
        const answer = (ok, text) => post({kind: "result", id: data.id, ok: ok, text: text});
        const failed = error => answer(false, String(error && error.message ? error.message : error));
        Promise.resolve()
            .then(() => (0, eval)(data.script))
            .then(value => JSON.stringify(value === undefined ? null : value))
            .then(text => answer(true, text), failed);
    });
    // The host's scripts wait until the page's own scripts have run and its document is whole.
    if (document.readyState === "loading") {
        document.addEventListener("DOMContentLoaded", () => post({kind: "ready"}));
    } else {
        post({kind: "ready"});
    }
})();

// The cash-out screen. The page owns the rules of an exchange (channels, amounts, account check);
// the game stores what the page tells it, spends the cash an exchange takes and answers
// "get_cash_out_info". It refuses an exchange the balance cannot cover.
(function (global) {
  "use strict";

  var EVENTS = Common.EVENTS;

  var CHANNELS = [
    { id: "paypal", name: "PayPal", picture: "paypal.png", account: "PayPal email" },
    { id: "amazon", name: "Amazon", picture: "amazon.png", account: "Amazon account email" },
    { id: "google_play", name: "Google Play", picture: "google_play.png", account: "Google account email" },
  ];

  // Whole dollars on offer per exchange; the smallest is the minimum that can be cashed out.
  var TIERS = [10, 50, 100];

  // Exchange states as this page writes them in "state".
  var STATES = {
    0: { label: "Under review", picture: "clock.png", css: "pending" },
    1: { label: "Paid", picture: "success.png", css: "paid" },
    2: { label: "Failed", picture: "warn.png", css: "failed" },
  };
  var UNKNOWN_STATE = { label: "Unknown", picture: "info.png", css: "unknown" };

  var RULES = [
    "Pick PayPal, Amazon or Google Play and enter the email of that account.",
    "Cash out from $" + TIERS[0] + " in one go; larger amounts unlock as your cash grows.",
    "Each request is reviewed before it is paid; its state shows in the history below.",
    "Requests cannot be changed once they are sent, so check the account first.",
  ];

  var EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;

  var state = {
    amount: 0,
    channel: "paypal",
    account: "",
    savedAccount: "",
    tier: TIERS[0],
    history: [],
  };

  function $(id) {
    return document.getElementById(id);
  }

  function channelById(id) {
    for (var i = 0; i < CHANNELS.length; i++) {
      if (CHANNELS[i].id === id) {
        return CHANNELS[i];
      }
    }
    return null;
  }

  function formatDollars(value) {
    return "$" + value;
  }

  function pad(n) {
    return (n < 10 ? "0" : "") + n;
  }

  function formatTime(ms) {
    var d = new Date(ms);
    if (isNaN(d.getTime())) {
      return "";
    }
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " +
      pad(d.getHours()) + ":" + pad(d.getMinutes());
  }

  function el(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  function img(src, className) {
    var node = el("img", className);
    node.src = src;
    node.alt = "";
    return node;
  }

  // ---- what the page decides -----------------------------------------------------------------

  // Why an exchange of `tier` cannot be made now, or "" when it can.
  function exchangeProblem(tier) {
    if (state.amount < TIERS[0]) {
      return "You need at least " + formatDollars(TIERS[0]) + " to cash out. Keep playing!";
    }
    if (state.amount < tier) {
      return lockedReason(tier);
    }
    if (state.account.trim() === "") {
      return "Enter your " + channelById(state.channel).account + " first.";
    }
    if (!EMAIL.test(state.account.trim())) {
      return "That does not look like an email address.";
    }
    return "";
  }

  function lockedReason(tier) {
    return "Not enough cash for " + formatDollars(tier) + ": you have " + formatDollars(state.amount) + ".";
  }

  function isRecord(r) {
    return r !== null && typeof r === "object" && typeof r.account === "string" &&
      typeof r.channel === "string" && typeof r.dollar === "string" &&
      Number.isInteger(r.state) && Number.isInteger(r.timestamp);
  }

  // ---- rendering -----------------------------------------------------------------------------

  function renderChannels() {
    var box = $("channels");
    box.textContent = "";
    CHANNELS.forEach(function (c) {
      var b = el("button", "channel" + (c.id === state.channel ? " selected" : ""));
      b.type = "button";
      b.setAttribute("role", "radio");
      b.setAttribute("aria-checked", c.id === state.channel ? "true" : "false");
      b.setAttribute("aria-label", c.name);
      b.dataset.channel = c.id;
      b.appendChild(img(c.picture));
      b.addEventListener("click", function () {
        chooseChannel(c.id);
      });
      box.appendChild(b);
    });
    var chosen = channelById(state.channel);
    $("accountLabel").textContent = "3. Your " + (chosen ? chosen.account : "account");
  }

  function renderTiers() {
    var box = $("tiers");
    box.textContent = "";
    TIERS.forEach(function (t) {
      var b = el("button", "tier" + (t === state.tier ? " selected" : "") + (state.amount < t ? " locked" : ""));
      b.type = "button";
      b.setAttribute("role", "radio");
      b.setAttribute("aria-checked", t === state.tier ? "true" : "false");
      b.dataset.tier = String(t);
      b.appendChild(img("coin.png"));
      b.appendChild(el("span", "", formatDollars(t)));
      if (state.amount < t) {
        b.setAttribute("aria-disabled", "true");
      }
      b.addEventListener("click", function () {
        // An amount above the balance is never offered: the game refuses to spend what is not there.
        if (state.amount < t) {
          showNotice(lockedReason(t));
          return;
        }
        state.tier = t;
        hideNotice();
        renderTiers();
      });
      box.appendChild(b);
    });
  }

  function renderHistory() {
    var list = $("history");
    list.textContent = "";
    // Stored oldest first; the newest request is what the player looks for.
    for (var i = state.history.length - 1; i >= 0; i--) {
      var r = state.history[i];
      var c = channelById(r.channel);
      var s = STATES[r.state] || UNKNOWN_STATE;
      var li = el("li", "record");
      li.appendChild(img(c ? c.picture : "info.png", "record-channel"));
      var mid = el("div", "record-main");
      mid.appendChild(el("div", "record-dollar", "$" + r.dollar.replace(/^\$/, "")));
      mid.appendChild(el("div", "record-account", r.account));
      mid.appendChild(el("div", "record-time", formatTime(r.timestamp)));
      li.appendChild(mid);
      var chip = el("div", "record-state " + s.css);
      chip.appendChild(img(s.picture));
      chip.appendChild(el("span", "", s.label));
      li.appendChild(chip);
      list.appendChild(li);
    }
    $("emptyHistory").hidden = state.history.length > 0;
  }

  function render() {
    $("amount").textContent = formatDollars(state.amount);
    if ($("account").value !== state.account) {
      $("account").value = state.account;
    }
    renderChannels();
    renderTiers();
    renderHistory();
  }

  function showNotice(text) {
    $("noticeText").textContent = text;
    $("notice").hidden = false;
  }

  function hideNotice() {
    $("notice").hidden = true;
  }

  function showModal(id) {
    if (global.bootstrap && global.bootstrap.Modal) {
      global.bootstrap.Modal.getOrCreateInstance($(id)).show();
    }
  }

  // ---- actions -------------------------------------------------------------------------------

  function chooseChannel(id) {
    if (id === state.channel) {
      return;
    }
    state.channel = id;
    hideNotice();
    Common.sendToHost({ eventName: EVENTS.SAVE_CHANNEL, channel: id });
    renderChannels();
  }

  function saveAccountIfChanged() {
    var account = state.account.trim();
    state.account = account;
    if (account === state.savedAccount) {
      return;
    }
    state.savedAccount = account;
    Common.sendToHost({ eventName: EVENTS.SAVE_ACCOUNT, account: account });
  }

  function exchange() {
    var problem = exchangeProblem(state.tier);
    if (problem) {
      showNotice(problem);
      return;
    }
    hideNotice();
    saveAccountIfChanged();
    var record = {
      account: state.account,
      channel: state.channel,
      dollar: state.tier.toFixed(2),
      state: 0,
      timestamp: Date.now(),
    };
    state.amount -= state.tier;
    state.history.push(record);
    Common.sendToHost({ eventName: EVENTS.EXCHANGE_ITEM, amount: state.amount, history: record });
    if (state.amount < state.tier) {
      state.tier = TIERS[0];
    }
    render();
    $("doneText").textContent = formatDollars(Number(record.dollar)) + " to " + channelById(record.channel).name +
      " (" + record.account + ") is under review.";
    showModal("doneModal");
  }

  function close() {
    saveAccountIfChanged();
    Common.sendToHost({ eventName: EVENTS.CLOSE_WEBVIEW });
  }

  function requestInfo() {
    if (!Common.sendToHost({ eventName: EVENTS.GET_CASH_OUT_INFO })) {
      $("loading").hidden = true;
      showNotice("Open this page from the game to cash out.");
      return;
    }
    $("loading").hidden = false;
  }

  // ---- messages from the game ----------------------------------------------------------------

  function receiveCashOutInfo(msg) {
    if (Number.isInteger(msg.amount)) {
      state.amount = msg.amount;
    }
    if (typeof msg.channel === "string" && channelById(msg.channel)) {
      state.channel = msg.channel;
    }
    if (typeof msg.account === "string") {
      state.account = msg.account;
      state.savedAccount = msg.account;
    }
    // "history" arrives as JSON text inside the JSON message: parse it a second time.
    var history = [];
    if (typeof msg.history === "string") {
      try {
        var parsed = JSON.parse(msg.history);
        if (Array.isArray(parsed)) {
          history = parsed.filter(isRecord);
        }
      } catch (e) {
        console.warn("cash-out page: unreadable history: " + e.message);
      }
    }
    state.history = history;
    var fit = TIERS.filter(function (t) { return t <= state.amount; });
    state.tier = fit.length ? fit[fit.length - 1] : TIERS[0];
    $("loading").hidden = true;
    hideNotice();
    render();
  }

  // What the game calls, with Base64 of the UTF-8 JSON of one message.
  function LumoCallWebView(b64) {
    var msg;
    try {
      msg = JSON.parse(Common.base64ToUtf8(String(b64)));
    } catch (e) {
      console.warn("cash-out page: unreadable message from the game: " + e.message);
      return;
    }
    if (msg === null || typeof msg !== "object") {
      return;
    }
    switch (msg.eventName) {
      case EVENTS.RECEIVE_CASH_OUT_INFO:
        receiveCashOutInfo(msg);
        break;
      default:
        console.warn("cash-out page: unknown message " + msg.eventName);
    }
  }

  function start() {
    var rules = $("rulesList");
    RULES.forEach(function (text) {
      rules.appendChild(el("li", "", text));
    });
    $("closeBtn").addEventListener("click", close);
    $("exchangeBtn").addEventListener("click", exchange);
    var account = $("account");
    account.addEventListener("input", function () {
      state.account = account.value;
      hideNotice();
    });
    account.addEventListener("change", saveAccountIfChanged);
    account.addEventListener("keydown", function (e) {
      if (e.key === "Enter") {
        account.blur();
      }
    });
    render();
    requestInfo();
  }

  global.LumoCallWebView = LumoCallWebView;
  // For a host or a test harness that installs the binding after the page has loaded.
  global.CashOutPage = Object.freeze({ requestInfo: requestInfo, state: state });

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})(window);

// Shared helpers of the cash-out page: the single way to send a message to the game, and the
// Base64 form of the game's replies. Loaded before index.js.
(function (global) {
  "use strict";

  // The page-to-host message function that the game's web view installs on window before the
  // page runs. It takes one string: the JSON text of one message.
  var HOST_BINDING = "WebViewCallLumo";

  // The messages the page sends and the one it receives; names are case-sensitive.
  var EVENTS = Object.freeze({
    GET_CASH_OUT_INFO: "get_cash_out_info",
    EXCHANGE_ITEM: "exchange_item",
    SAVE_ACCOUNT: "save_account",
    SAVE_CHANNEL: "save_channel",
    CLOSE_WEBVIEW: "close_webview",
    RECEIVE_CASH_OUT_INFO: "receive_cash_out_info",
  });

  function hasHost() {
    return typeof global[HOST_BINDING] === "function";
  }

  // Sends one message object to the game. Returns false when the page is not inside the game
  // (opened in a plain browser), so callers can say so instead of waiting for a reply.
  function sendToHost(message) {
    var text = JSON.stringify(message);
    if (!hasHost()) {
      console.warn("cash-out page: no " + HOST_BINDING + " binding, not sent: " + text);
      return false;
    }
    global[HOST_BINDING](text);
    return true;
  }

  // The game sends Base64 of UTF-8 bytes; atob alone would turn non-ASCII names into mojibake.
  function base64ToUtf8(b64) {
    var binary = atob(b64);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) {
      bytes[i] = binary.charCodeAt(i);
    }
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  }

  function utf8ToBase64(text) {
    var bytes = new TextEncoder().encode(text);
    var binary = "";
    for (var i = 0; i < bytes.length; i++) {
      binary += String.fromCharCode(bytes[i]);
    }
    return btoa(binary);
  }

  global.Common = Object.freeze({
    HOST_BINDING: HOST_BINDING,
    EVENTS: EVENTS,
    hasHost: hasHost,
    sendToHost: sendToHost,
    base64ToUtf8: base64ToUtf8,
    utf8ToBase64: utf8ToBase64,
  });
})(window);
